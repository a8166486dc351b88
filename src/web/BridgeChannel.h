#pragma once
// window.external and the program's calls into a page's frames: the scripts every document of the
// page gets, and the channel to the program's own script world of the top frame, which page
// scripts cannot reach. Which documents may act is the frame record's to say.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class ClientCall;
class ExternalBridge;
class FrameRecord;
class QWebChannel;
class QWebEnginePage;

class BridgeChannel : public QObject {
  Q_OBJECT
 public:
  using ScriptDone = std::function<void(const QVariantMap& outcome)>;

  // Both are the page's, which owns this channel.
  BridgeChannel(QWebEnginePage* page, FrameRecord* frames);
  ~BridgeChannel() override;

  // Object handed to documents as window.external; not owned; null = calls throw in the page.
  void SetExternal(ClientCall* object) { external = object; }
  ClientCall* GetExternal() const { return external; }
  // Installs the scripts into documents created from now on; again = replaced, not doubled.
  void Install();
  bool IsInstalled() const { return installed; }

  // Calls window[function](args...) in the sub-frame document `frameId` (from
  // FrameDocumentComplete); `done` gets the outcome when the frame answers: {missing}, {threw}
  // or {value}; {missing} too when no such frame document is known to the top document.
  void CallFrameFunction(const QString& frameId, const QString& function, const QStringList& args,
                         ScriptDone done);
  // A new load: calls still waiting are never answered.
  void DropPendingCalls() { pendingCalls.clear(); }

 signals:
  void TopDocumentCreated();
  // A sub-frame's document finished loading, with the address it was created at and whether the
  // page trusts it.
  void FrameDocumentComplete(const QString& frameId, const QString& url, bool trusted);
  void FrameDocumentGone(const QString& frameId);
  // The player pressed a key or a button in the document `documentId`, created at `url`.
  void PlayerInput(const QString& documentId, const QString& url);

 private:
  friend class ExternalBridge;
  void OnScriptResult(int callId, const QVariantMap& outcome);

  QWebEnginePage* page;
  FrameRecord* frames;
  ClientCall* external = nullptr;
  ExternalBridge* bridge = nullptr;
  QWebChannel* channel = nullptr;
  QString secret;
  bool installed = false;
  QHash<int, ScriptDone> pendingCalls;
  int nextCallId = 1;
};
