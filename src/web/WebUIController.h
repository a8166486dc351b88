#pragma once
// The page behind every hosted browser: the engine's page with the program's policy. It holds its
// parts (the frame record, the bridge channel, the script dialogs, the permissions) and decides
// itself on navigations, on addresses of other programs and on pages' new windows.
#include <QUrl>
#include <QWebEnginePage>
#include <cstdint>
#include <map>
#include <string>

#include "web/FrameRecord.h"
#include "web/ScriptDialogs.h"

class BridgeChannel;
class PagePermissions;

class CWebUIController : public QWebEnginePage {
  Q_OBJECT
 public:
  explicit CWebUIController(QObject* parent = nullptr);
  ~CWebUIController() override;

  // Which documents the page holds and trusts.
  FrameRecord& Frames() { return frames; }
  const FrameRecord& Frames() const { return frames; }
  // window.external and the program's calls into frames.
  BridgeChannel& Bridge() const { return *bridge; }
  ScriptDialogs& Dialogs() { return dialogs; }
  PagePermissions& Permissions() const { return *permissions; }

  // Whether the player's own input was inside a document of `url`'s site within `withinMs`.
  bool PlayerActedOnSite(const std::string& url, std::int64_t withinMs) const;
  // The player pressed a key or a button in the view (the program's own input, before the page
  // has it); and when that last happened (monotonic ms, -1: never).
  void OnViewInput();
  std::int64_t ViewInputMs() const { return viewInputMs; }
  // Whether the page's script world has said which document the last input in the view was in.
  bool InputPlaceKnown() const { return lastInput.atMs >= viewInputMs; }
  // Game and chat pages: media plays without a gesture, pointer lock is granted to trusted
  // documents, another program's address is asked about, and their site's storage is kept.
  void SetGamePage(bool on);
  // Takes over what the program told `old` (external object, trust rule, game page, silence,
  // sound, installed policy), for a page that replaces it.
  void TakeOver(const CWebUIController& old);
  // Installs the policy into documents created from now on; again = replaced, not doubled.
  void Connect();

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
  // Where the player's last input was, as the documents' script world reported it.
  struct PlayerInputFacts {
    std::string origin;    // of the document the input was in
    bool trusted = false;  // that document is trusted
    bool sameSiteAsTop = false;
    std::int64_t atMs = -1;  // when the program heard of it (monotonic); -1: none
  };

  void OnPlayerInput(const QString& documentId, const QString& url);
  // Asks about another program's address once the document the player clicked in is known.
  void ResolveExternalProgram();

  FrameRecord frames;
  ScriptDialogs dialogs{this};
  BridgeChannel* bridge = nullptr;         // child
  PagePermissions* permissions = nullptr;  // child
  PlayerInputFacts lastInput;
  std::int64_t viewInputMs = -1;
  std::map<std::string, std::int64_t> inputBySite;
  struct {
    QUrl url;
    std::int64_t atMs = -1;
  } pendingProgram;  // another program's address
  bool gamePage = false;
};
