#include "web/WebUIController.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include "core/net/WebAddress.h"
#include "core/web/PageRules.h"
#include "web/BridgeChannel.h"
#include "web/PagePermissions.h"
#include "web/PopupWindowFactory.h"
#include "web/WebProfile.h"

namespace {

// Tells the page's frame record of every document the engine asks for over the network (the top
// frame's and the sub-frames', every server redirect again), with the origin of the document that
// started it; the page's host may refuse a sub-frame's.
class DocumentRequestWatcher : public QWebEngineUrlRequestInterceptor {
 public:
  explicit DocumentRequestWatcher(CWebUIController* page)
      : QWebEngineUrlRequestInterceptor(page), page(page) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const auto type = info.resourceType();
    if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
      return;
    const bool topFrame = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    page->Frames().DocumentRequested(info.requestUrl(), info.initiator(), topFrame,
                                     static_cast<int>(info.navigationType()));
    if (topFrame) return;
    bool block = false;
    emit page->FrameLoadRequested(info.requestUrl(), info.initiator(), &block);
    if (block) info.block(true);
  }

 private:
  CWebUIController* page;
};

// How long the player's input inside a document counts as the reason for what it does next.
constexpr std::int64_t kInputMs = 5000;
// How long a request for another program's address waits to learn where the player clicked.
constexpr std::int64_t kAskerWaitMs = 2000;

std::int64_t NowMs() { return QDeadlineTimer::current().deadline(); }

}  // namespace

CWebUIController::CWebUIController(QObject* parent)
    : QWebEnginePage(LauncherProfile(), parent),
      bridge(new BridgeChannel(this, &frames)),
      permissions(new PagePermissions(this, &frames)) {
  // Nothing is ever handed to the desktop's opener by the engine: other schemes are refused.
  settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  // Windows open on the player's gesture only (the engine's pop-up blocker).
  settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  setUrlRequestInterceptor(new DocumentRequestWatcher(this));
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [this](QWebEngineFullScreenRequest request) {
            bool accepted = false;
            emit PageFullScreenRequested(request.toggleOn(), &accepted);
            qCDebug(lcWeb) << "page full screen" << request.toggleOn() << "followed" << accepted;
            // Leaving is always allowed, so the page never stays in a state the window left.
            if (accepted || !request.toggleOn())
              request.accept();
            else
              request.reject();
          });
  connect(this, &QWebEnginePage::loadStarted, this, [this] {
    dialogs.Reset();
    bridge->DropPendingCalls();
  });
  connect(bridge, &BridgeChannel::TopDocumentCreated, this, [this] { dialogs.Reset(); });
  connect(bridge, &BridgeChannel::FrameDocumentComplete, this,
          &CWebUIController::FrameDocumentComplete);
  connect(bridge, &BridgeChannel::FrameDocumentGone, this, &CWebUIController::FrameDocumentGone);
  connect(bridge, &BridgeChannel::PlayerInput, this, &CWebUIController::OnPlayerInput);
}

CWebUIController::~CWebUIController() = default;

void CWebUIController::TakeOver(const CWebUIController& old) {
  bridge->SetExternal(old.bridge->GetExternal());
  frames.TakeRuleOf(old.frames);
  SetGamePage(old.gamePage);
  dialogs.SetSilent(old.dialogs.IsSilent());
  setAudioMuted(old.isAudioMuted());
  if (old.bridge->IsInstalled()) Connect();
}

void CWebUIController::SetGamePage(bool on) {
  gamePage = on;
  permissions->SetPointerLockAllowed(on);
  // The game's music and effects start with the page, as in the game's own client.
  settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !on);
  // Pages write the clipboard only on the player's own gesture (the engine's rule then), and
  // untrusted frames not even then (the relay); no page reads it.
  settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  // Another program's address reaches the navigation decision only on the player's own gesture,
  // as the engine judges it; the decision never lets the engine open it (the host asks first).
  settings()->setUnknownUrlSchemePolicy(
      on ? QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction
         : QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void CWebUIController::Connect() {
  settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  bridge->Install();
}

void CWebUIController::OnPlayerInput(const QString& documentId, const QString& address) {
  const std::string where = DocumentAddress(QUrl(address));
  lastInput.origin = trust::OriginOf(where);
  lastInput.trusted = frames.TrustsDocument(documentId);
  lastInput.sameSiteAsTop = net::IsSameSite(where, DocumentAddress(url()));
  lastInput.atMs = NowMs();
  if (!lastInput.origin.empty()) {
    if (inputBySite.size() > 64) inputBySite.clear();
    inputBySite[net::SiteOf(net::HostOf(where))] = lastInput.atMs;
  }
  ResolveExternalProgram();
  emit PlayerInputPlaced();
}

void CWebUIController::OnViewInput() { viewInputMs = NowMs(); }

bool CWebUIController::PlayerActedOnSite(const std::string& address, std::int64_t withinMs) const {
  const auto found = inputBySite.find(net::SiteOf(net::HostOf(address)));
  return found != inputBySite.end() && NowMs() - found->second <= withinMs;
}

void CWebUIController::ResolveExternalProgram() {
  if (pendingProgram.atMs < 0) return;
  const std::int64_t now = NowMs();
  // The click that asked came just before the request, and its report may come just after: it is
  // known once the report of the player's latest input in the view is there.
  const bool clickKnown =
      viewInputMs >= 0 && viewInputMs >= pendingProgram.atMs - kInputMs && InputPlaceKnown();
  if (!clickKnown) {
    if (now - pendingProgram.atMs > kAskerWaitMs) {
      qCInfo(lcWeb) << "another program's address not asked about, no click of the player's seen:"
                    << pendingProgram.url;
      emit ExternalProgramRefused(pendingProgram.url);
      pendingProgram = {};
    }
    return;
  }
  const QUrl wanted = pendingProgram.url;
  pendingProgram = {};
  if (!lastInput.trusted) {
    qCInfo(lcWeb) << "another program's address from an untrusted document refused:" << wanted
                  << QString::fromStdString(lastInput.origin);
    emit ExternalProgramRefused(wanted);
    return;
  }
  const QString asker =
      lastInput.sameSiteAsTop ? QString() : QString::fromStdString(lastInput.origin);
  QMetaObject::invokeMethod(
      this, [this, wanted, asker] { emit ExternalProgramRequested(wanted, asker); },
      Qt::QueuedConnection);
}

bool CWebUIController::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                               bool isMainFrame) {
  if (!pagerules::IsPageNavigationAllowed(url.toString().toStdString())) {
    qCInfo(lcWeb) << "navigation to a foreign scheme refused:" << url << "main frame"
                  << isMainFrame;
    // The engine never hands it on. In a game or chat page it asks here only for the player's
    // own click; the host asks the player once that click is known to be in a trusted document.
    // One at a time: a further request while one waits is dropped, so that a burst of clicks
    // never keeps the first from being decided.
    if (gamePage && pendingProgram.atMs >= 0) {
      qCInfo(lcWeb) << "another program's address dropped, one is being decided:" << url;
      QMetaObject::invokeMethod(
          this, [this, url] { emit ExternalProgramRefused(url); }, Qt::QueuedConnection);
    } else if (gamePage) {
      pendingProgram.url = url;
      pendingProgram.atMs = NowMs();
      ResolveExternalProgram();
      QPointer<CWebUIController> self(this);
      QTimer::singleShot(kAskerWaitMs + 50, this, [self] {
        if (self) self->ResolveExternalProgram();
      });
    }
    return false;
  }
  if (isMainFrame && type == NavigationTypeRedirect) frames.TopRedirected(url);
  bool cancel = false;
  emit NavigationRequested(url, isMainFrame, &cancel);
  qCDebug(lcWeb) << "navigation" << url << "type" << type << "main frame" << isMainFrame
                 << (cancel ? "refused" : "accepted");
  return !cancel;
}

void CWebUIController::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
  dialogs.Show(ScriptDialogs::Kind::Alert, securityOrigin, msg, nullptr);
}

bool CWebUIController::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
  return dialogs.Show(ScriptDialogs::Kind::Confirm, securityOrigin, msg, nullptr);
}

bool CWebUIController::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                        const QString& defaultValue, QString* result) {
  QString text = defaultValue;
  if (!dialogs.Show(ScriptDialogs::Kind::Prompt, securityOrigin, msg, &text)) return false;
  if (result != nullptr) *result = text;
  return true;
}

void CWebUIController::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                const QString& message, int lineNumber,
                                                const QString& sourceID) {
  qCDebug(lcWeb) << "console" << level << sourceID << lineNumber << message;
}

QWebEnginePage* CWebUIController::createWindow(WebWindowType type) {
  IPopupWindowFactory* windows = InstalledPopupWindowFactory();
  if (windows == nullptr) {
    qCInfo(lcWeb) << "new window refused: the program has no windows for pages";
    return nullptr;
  }
  if (static_cast<std::size_t>(windows->OpenPopupCount()) >= pagerules::kMaxPopupWindows) {
    qCInfo(lcWeb) << "new window refused: already" << windows->OpenPopupCount() << "open";
    return nullptr;
  }
  qCDebug(lcWeb) << "new window" << type << "from" << url();
  return windows->OpenPopupWindow();
}
