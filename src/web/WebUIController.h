#pragma once
// The page policy of every hosted browser: no context menu, no scroll bars, no text selection,
// window.external for every frame's document (acting only for trusted documents: trust follows
// who loaded a document, as the engine reports it), completion of every frame's document, script
// dialogs as the program's message boxes, new windows, refused foreign schemes and refused
// permissions.
#include <QHash>
#include <QUrl>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QWebEnginePage>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/web/DocumentTrust.h"
#include "core/web/PageRules.h"

class ClientCall;
class QWebChannel;
class CWebUIController;

// The channel object of the bridge script in the program's own script world of the top frame.
// Only that world can reach it; page scripts cannot. Documents are named by the ids that world
// gives them; which of them are trusted is decided here, from how the engine loaded them.
class ExternalBridge : public QObject {
  Q_OBJECT
 public:
  explicit ExternalBridge(CWebUIController* owner);
  // The top frame's new document, created at `url`.
  Q_INVOKABLE void documentCreated(const QString& documentId, const QString& url);
  // Each call: {n: method name, a: [{t: type tag, v: value}...]}, in the page's order, from the
  // document `documentId` (the top's or a sub-frame's, created at `url`, which names it in the
  // log only). The calls of untrusted documents are dropped; the others run from the
  // application's event loop, not inside the engine's dispatch.
  Q_INVOKABLE void deliver(const QJsonArray& calls, const QString& documentId, const QString& url);
  // A sub-frame's document was created at `url`; a frame not trusted is told so, and its page
  // then sees the methods as unknown ones.
  Q_INVOKABLE void frameCreated(const QString& frameId, const QString& url);
  // A sub-frame's document finished loading (its load event).
  Q_INVOKABLE void frameComplete(const QString& frameId, const QString& url);
  // A sub-frame's document went away (unloaded, replaced or reloaded).
  Q_INVOKABLE void frameGone(const QString& frameId);
  // The player pressed a key or a button in the document created at `url`.
  Q_INVOKABLE void playerInput(const QString& documentId, const QString& url);
  // The outcome of a function called in a sub-frame: {missing}, {threw} or {value}.
  Q_INVOKABLE void scriptResult(int callId, const QJsonObject& outcome);

 signals:
  void callsReceived(int count);
  void callsRefused(const QString& documentUrl);

 private:
  void DeliverPending();

  CWebUIController* owner;
  std::deque<QJsonArray> pending;
  bool scheduled = false;
  bool delivering = false;
};

// Where the player's last input was, as the documents' script world reported it.
struct PlayerInputFacts {
  std::string origin;       // of the document the input was in
  bool trusted = false;     // that document is trusted
  bool sameSiteAsTop = false;
  std::int64_t atMs = -1;   // when the program heard of it (monotonic); -1: none
};

class CWebUIController : public QWebEnginePage {
  Q_OBJECT
 public:
  using ScriptDone = std::function<void(const QVariantMap& outcome)>;

  explicit CWebUIController(QObject* parent = nullptr);
  ~CWebUIController() override;

  // Object handed to documents as window.external; not owned; null = calls throw in the page.
  void SetExternal(ClientCall* object);
  ClientCall* GetExternal() const { return external; }
  // Address markers (system code page): a trusted document's navigation to an address holding
  // one yields a trusted document, wherever it is; empty markers trust nothing.
  void SetTrustedFrameMarkers(std::vector<std::string> markers);
  // Hosts the operator trusts wherever they load ("a.net" or "*.a.net").
  void SetTrustedHosts(std::vector<std::string> hosts);
  // The program is about to load `address` in this page: its document is trusted (and where the
  // server redirects it), unless `trusted` is false (a page loaded again as the document it was).
  void ProgramLoad(const QUrl& address, bool trusted = true);
  // Whether calls from this document may act.
  bool TrustsDocument(const QString& documentId) const;
  // Whether the top document the engine completed at `url` is trusted.
  bool TrustsTopLoad(const QUrl& url) const;
  // Whether a security origin ("scheme://host:port") belongs to a trusted document of this page.
  bool TrustsOrigin(const QUrl& origin) const;
  // Whether the player's own input was inside a document of `url`'s site within `withinMs`.
  bool PlayerActedOnSite(const std::string& url, std::int64_t withinMs) const;
  const PlayerInputFacts& LastPlayerInput() const { return lastInput; }
  // The player pressed a key or a button in the view (the program's own input, before the page
  // has it); and when that last happened (monotonic ms, -1: never).
  void OnViewInput();
  std::int64_t ViewInputMs() const { return viewInputMs; }
  // Whether the page's script world has said which document the last input in the view was in.
  bool InputPlaceKnown() const { return lastInput.atMs >= viewInputMs; }
  // Game and chat pages: media plays without a gesture, pointer lock is granted to trusted
  // documents, another program's address is asked about, and their site's storage is kept.
  void SetGamePage(bool on);
  bool IsGamePage() const { return gamePage; }
  // True once after the page was given the mouse (pointer lock): the next Escape is the page's,
  // which gives the mouse back, as in a browser.
  bool TakePointerLockGrant() { return std::exchange(pointerLockGranted, false); }
  // Takes over what the program told `old` (external object, trust rule, game page, silence,
  // sound, installed policy), for a page that replaces it.
  void TakeOver(const CWebUIController& old);
  // Installs the policy into documents created from now on; again = replaced, not doubled.
  void Connect();
  bool IsConnected() const { return connected; }
  // Silent: no script-error or security dialogs. The page's own alert/confirm/prompt still ask.
  void SetSilent(bool on) { silent = on; }
  bool IsSilent() const { return silent; }

  // Calls window[function](args...) in the sub-frame document `frameId` (from
  // FrameDocumentComplete); `done` gets the outcome when the frame answers. False when no such
  // frame document is known to the top document.
  void CallFrameFunction(const QString& frameId, const QString& function, const QStringList& args,
                         ScriptDone done);
  void OnScriptResult(int callId, const QVariantMap& outcome);

  // Windows opened by pages and still open, program-wide.
  static int OpenPopupCount();

  // What the engine and the page's script world report; called by the request interceptor and
  // the bridge only.
  void OnDocumentRequest(const QUrl& url, const QUrl& initiator, bool topFrame, int navigationType,
                         bool* block);
  void OnDocumentCreated(const QString& documentId, const QString& url, bool top);
  void OnFrameGone(const QString& frameId);
  void OnPlayerInput(const QString& documentId, const QString& url);
  // Logs the first refused call of each origin per top document, for the operator.
  void ReportRefusal(const QString& address);

 signals:
  // Emitted directly from the navigation decision: set *cancel to refuse (the page stays).
  void NavigationRequested(const QUrl& url, bool isMainFrame, bool* cancel);
  // Emitted directly when the engine asks for a sub-frame's document over the network, with the
  // origin of the document that started it (empty: none the page has); set *block to refuse it.
  void FrameLoadRequested(const QUrl& url, const QUrl& initiator, bool* block);
  // A sub-frame's document finished loading, with the address it was created at and whether the
  // page trusts it.
  void FrameDocumentComplete(const QString& frameId, const QString& url, bool trusted);
  void FrameDocumentGone(const QString& frameId);
  // The player's own click in a trusted document asks to hand an address of another program's
  // scheme to the desktop; `asker` names that document (its origin, empty when of the top's site).
  void ExternalProgramRequested(const QUrl& url, const QString& asker);
  // Such an address was not asked about: the click was not the player's in a trusted document.
  void ExternalProgramRefused(const QUrl& url);
  // The page's script world said which document the player's latest input was in.
  void PlayerInputPlaced();
  // The page asks for (on) or gives up (off) full screen. Set *accepted when the host follows.
  void PageFullScreenRequested(bool on, bool* accepted);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                        QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int lineNumber, const QString& sourceID) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  enum class DialogKind { Alert, Confirm, Prompt };
  // Shows one script dialog unless the player stopped them; false when not shown or cancelled.
  bool ShowScriptDialog(DialogKind kind, const QUrl& securityOrigin, const QString& msg, QString* text);
  void OnFeaturePermissionRequested(const QUrl& origin, Feature feature);
  // Asks about another program's address once the document the player clicked in is known.
  void ResolveExternalProgram();
  QWidget* OwnerWindow() const;

  ClientCall* external = nullptr;
  ExternalBridge* bridge = nullptr;
  QWebChannel* channel = nullptr;
  trust::PageDocuments documents;
  // The program's own top load and its server redirects: the address the next hop must be.
  struct ProgramLoadState {
    std::string address;     // the load's current hop, empty when none is on the way
    bool trusted = true;
    std::string redirectTo;  // the server's redirect the engine reported for it
  } programLoad;
  std::string topDocument;   // id of the current top document
  std::set<std::string> refusalsLogged;  // origins, per top document
  PlayerInputFacts lastInput;
  std::int64_t viewInputMs = -1;
  std::map<std::string, std::int64_t> inputBySite;
  struct { QUrl url; std::int64_t atMs = -1; } pendingProgram;  // another program's address
  bool gamePage = false;
  bool pointerLockGranted = false;
  QString secret;
  bool connected = false;
  bool silent = false;
  pagerules::DialogFlood dialogs;
  QHash<int, ScriptDone> pendingCalls;
  int nextCallId = 1;
};
