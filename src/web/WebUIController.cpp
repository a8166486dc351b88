#include "web/WebUIController.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineView>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "core/platform/CodePage.h"
#include "core/platform/MessageBox.h"
#include "core/web/PageArg.h"
#include "web/ClientCall.h"
#include "web/PopupWindow.h"
#include "web/WebProfile.h"

// Resources of a static library are registered by hand; the macro must run outside a namespace.
static void RegisterBridgeScripts() { Q_INIT_RESOURCE(bridge); }

namespace {

const QString kPolicyScriptName = QStringLiteral("launcher-policy");
const QString kExternalScriptName = QStringLiteral("launcher-external");
const QString kRelayScriptName = QStringLiteral("launcher-relay");
const char kStopDialogsQuestion[] = "此网页正在连续弹出对话框。\n是否阻止此网页继续弹出对话框？";
// The name js/relay.js reaches the bridge by.
const QString kBridgeObjectName = QStringLiteral("launcherExternal");

// One of the bridge's scripts (src/web/js), compiled in as resources.
QString BridgeScript(const char* name) {
  static const bool registered = (RegisterBridgeScripts(), true);
  (void)registered;
  QFile file(QStringLiteral(":/launcher/web/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcWeb) << "bridge script missing from the resources:" << name;
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

QString ChannelClientSource() {
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcWeb) << "qwebchannel.js is missing from the Qt resources";
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

QWebEngineScript MakeScript(const QString& name, const QString& source, quint32 world) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(world);
  script.setRunsOnSubFrames(true);
  return script;
}

QString NewSecret() {
  QString text;
  for (int i = 0; i < 4; ++i) text += QString::number(QRandomGenerator::system()->generate(), 16);
  return text;
}

PageArg ToPageArg(const QJsonObject& packed) {
  PageArg arg;
  const QString tag = packed.value(QStringLiteral("t")).toString();
  const QJsonValue value = packed.value(QStringLiteral("v"));
  if (tag == QLatin1String("s")) {
    arg.kind = PageArg::Kind::String;
    arg.text = value.toString().toStdString();
  } else if (tag == QLatin1String("n")) {
    arg.kind = PageArg::Kind::Number;
    arg.number = value.isDouble() ? value.toDouble() : std::numeric_limits<double>::quiet_NaN();
  } else if (tag == QLatin1String("b")) {
    arg.kind = PageArg::Kind::Boolean;
    arg.boolean = value.toBool();
  } else if (tag == QLatin1String("z")) {
    arg.kind = PageArg::Kind::Null;
  } else {
    arg.kind = PageArg::Kind::Other;
  }
  return arg;
}

// Tells the page of every document the engine asks for over the network (the top frame's and
// the sub-frames', every server redirect again), with the origin of the document that started it.
class DocumentRequestWatcher : public QWebEngineUrlRequestInterceptor {
 public:
  explicit DocumentRequestWatcher(CWebUIController* page) : QWebEngineUrlRequestInterceptor(page), page(page) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const auto type = info.resourceType();
    if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
      return;
    bool block = false;
    page->OnDocumentRequest(info.requestUrl(), info.initiator(),
                            type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame,
                            static_cast<int>(info.navigationType()), &block);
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

std::string ToSystem(const QString& text) { return codepage::Utf16ToSystem(text.toStdU16String()); }

QString OriginText(const QUrl& url) {
  return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                      QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
}

// A document's address as both the engine's requests and the documents' own script world give
// it: without fragment, without a default port, with a path.
std::string DocumentAddress(QUrl url) {
  url.setFragment(QString());
  if ((url.scheme() == QLatin1String("http") && url.port() == 80) ||
      (url.scheme() == QLatin1String("https") && url.port() == 443))
    url.setPort(-1);
  if (url.path().isEmpty() && !url.host().isEmpty()) url.setPath(QStringLiteral("/"));
  return ToSystem(url.toString(QUrl::FullyEncoded));
}

std::string DocumentAddress(const QString& text) { return DocumentAddress(QUrl(text)); }

}  // namespace

ExternalBridge::ExternalBridge(CWebUIController* controller) : QObject(controller), owner(controller) {}

void ExternalBridge::documentCreated(const QString& documentId, const QString& url) {
  owner->OnDocumentCreated(documentId, url, true);
}

void ExternalBridge::deliver(const QJsonArray& calls, const QString& documentId, const QString& url) {
  // A local file's document never reaches the program, whatever loaded it.
  if (owner->url().isLocalFile() || owner->url().scheme() == QLatin1String("file")) return;
  if (!owner->TrustsDocument(documentId)) {
    emit callsRefused(url);
    owner->ReportRefusal(url);
    return;
  }
  pending.push_back(calls);
  emit callsReceived(static_cast<int>(calls.size()));
  // A call may close its window (deleting this page) or open a nested event loop (a message box):
  // neither may happen inside the engine's dispatch, and batches arriving meanwhile wait here so
  // that the page's order is kept.
  if (scheduled || delivering) return;
  scheduled = true;
  QMetaObject::invokeMethod(this, &ExternalBridge::DeliverPending, Qt::QueuedConnection);
}

void ExternalBridge::frameCreated(const QString& frameId, const QString& url) {
  owner->OnDocumentCreated(frameId, url, false);
  if (owner->GetExternal() == nullptr || owner->TrustsDocument(frameId)) return;
  qCDebug(lcWeb) << "frame not trusted with window.external:" << url;
  owner->runJavaScript(QStringLiteral("window.__launcherRefuseFrame && window.__launcherRefuseFrame(") +
                           QString::fromUtf8(QJsonDocument(QJsonArray{frameId}).toJson(QJsonDocument::Compact)) +
                           QStringLiteral("[0])"),
                       QWebEngineScript::ApplicationWorld);
}

void ExternalBridge::frameComplete(const QString& frameId, const QString& url) {
  const bool trusted = owner->TrustsDocument(frameId);
  qCDebug(lcWeb) << "frame document complete" << url << (trusted ? "trusted" : "not trusted");
  emit owner->FrameDocumentComplete(frameId, url, trusted);
}

void ExternalBridge::frameGone(const QString& frameId) {
  owner->OnFrameGone(frameId);
  emit owner->FrameDocumentGone(frameId);
}

void ExternalBridge::playerInput(const QString& documentId, const QString& url) {
  owner->OnPlayerInput(documentId, url);
}

void ExternalBridge::scriptResult(int callId, const QJsonObject& outcome) {
  owner->OnScriptResult(callId, outcome.toVariantMap());
}

void ExternalBridge::DeliverPending() {
  scheduled = false;
  if (delivering) return;
  delivering = true;
  QPointer<ExternalBridge> alive(this);
  while (!pending.empty()) {
    const QJsonArray batch = std::move(pending.front());
    pending.pop_front();
    for (const QJsonValue& entry : batch) {
      ClientCall* target = owner->GetExternal();
      if (target == nullptr) break;
      const QJsonObject call = entry.toObject();
      const int dispId = target->GetIDsOfNames(call.value(QStringLiteral("n")).toString().toStdString());
      if (dispId == 0) continue;
      std::vector<PageArg> args;
      const QJsonArray packedArgs = call.value(QStringLiteral("a")).toArray();
      args.reserve(static_cast<std::size_t>(packedArgs.size()));
      for (const QJsonValue& packed : packedArgs) args.push_back(ToPageArg(packed.toObject()));
      target->Invoke(dispId, args);
      if (!alive) return;
    }
  }
  delivering = false;
}

CWebUIController::CWebUIController(QObject* parent)
    : QWebEnginePage(LauncherProfile(), parent), secret(NewSecret()) {
  // Nothing is ever handed to the desktop's opener by the engine: other schemes are refused.
  settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  // Windows open on the player's gesture only (the engine's pop-up blocker).
  settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  setUrlRequestInterceptor(new DocumentRequestWatcher(this));
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          &CWebUIController::OnFeaturePermissionRequested);
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::quotaRequested, this,
          [](QWebEngineQuotaRequest request) { request.reject(); });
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
    pendingCalls.clear();
  });
}

CWebUIController::~CWebUIController() = default;

void CWebUIController::SetExternal(ClientCall* object) { external = object; }

void CWebUIController::TakeOver(const CWebUIController& old) {
  external = old.external;
  documents.SetRule(old.documents.GetRule());
  SetGamePage(old.gamePage);
  silent = old.silent;
  setAudioMuted(old.isAudioMuted());
  if (old.connected) Connect();
}

void CWebUIController::SetTrustedFrameMarkers(std::vector<std::string> markers) {
  trust::Rule rule = documents.GetRule();
  rule.markers = std::move(markers);
  documents.SetRule(std::move(rule));
}

void CWebUIController::SetTrustedHosts(std::vector<std::string> hosts) {
  trust::Rule rule = documents.GetRule();
  rule.trustedHosts = std::move(hosts);
  documents.SetRule(std::move(rule));
}

void CWebUIController::SetGamePage(bool on) {
  gamePage = on;
  // The game's music and effects start with the page, as in the game's own client.
  settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !on);
  // Pages write the clipboard only on the player's own gesture (the engine's rule then), and
  // untrusted frames not even then (the relay); no page reads it.
  settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  // Another program's address reaches the navigation decision only on the player's own gesture,
  // as the engine judges it; the decision never lets the engine open it (the host asks first).
  settings()->setUnknownUrlSchemePolicy(on ? QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction
                                           : QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void CWebUIController::ProgramLoad(const QUrl& address, bool trusted) {
  const std::string target = DocumentAddress(address);
  programLoad = ProgramLoadState{target, trusted, {}};
  // The document may also come without a network request the program sees (a service worker's).
  documents.Loading(trust::Load{target, trusted ? trust::Starter::Program : trust::Starter::UntrustedDocument, {}},
                    true, NowMs());
}

void CWebUIController::OnDocumentRequest(const QUrl& url, const QUrl& initiatorUrl, bool topFrame,
                                         int navigationType, bool* block) {
  const std::int64_t now = NowMs();
  const std::string address = DocumentAddress(url);
  const std::string initiator = initiatorUrl.isEmpty() ? std::string() : trust::OriginOf(DocumentAddress(initiatorUrl));
  trust::Load load{address, trust::Starter::UntrustedDocument, initiator};
  // The program's own load, or where the server redirects it: the top frame's load no document
  // started, of the kind only the program's loads are (a page's navigations never are), or at
  // the address the program asked for or the engine reported it redirected to.
  const bool programKind = navigationType == QWebEngineUrlRequestInfo::NavigationTypeTyped;
  if (topFrame && initiatorUrl.isEmpty() && !programLoad.address.empty() &&
      (programKind || address == programLoad.address || address == programLoad.redirectTo)) {
    load.starter = programLoad.trusted ? trust::Starter::Program : trust::Starter::UntrustedDocument;
    programLoad.address = address;
    programLoad.redirectTo.clear();
  } else {
    if (topFrame) programLoad = ProgramLoadState{};
    if (initiatorUrl.isEmpty() && topFrame &&
        (navigationType == QWebEngineUrlRequestInfo::NavigationTypeBackForward ||
         navigationType == QWebEngineUrlRequestInfo::NavigationTypeReload)) {
      // The page's own history or reload: judged as started by the top document.
      load.initiator = trust::OriginOf(documents.AddressOf(topDocument));
    }
    if (documents.TrustsOrigin(load.initiator, now)) load.starter = trust::Starter::TrustedDocument;
  }
  const trust::Verdict verdict = documents.Loading(load, topFrame, now);
  qCDebug(lcWeb) << (topFrame ? "top" : "frame") << "document asked for" << url << "by"
                 << (initiatorUrl.isEmpty() ? QStringLiteral("the program") : initiatorUrl.toString())
                 << QString::fromUtf8(std::string(trust::VerdictText(verdict)).c_str());
  if (!topFrame) emit FrameLoadRequested(url, initiatorUrl, block);
}

void CWebUIController::OnDocumentCreated(const QString& documentId, const QString& url, bool top) {
  const std::string id = documentId.toStdString();
  const trust::Verdict verdict = documents.Created(id, DocumentAddress(url), top, NowMs());
  if (top) {
    topDocument = id;
    refusalsLogged.clear();
    dialogs.Reset();
  }
  qCDebug(lcWeb) << (top ? "top" : "frame") << "document created at" << url
                 << QString::fromUtf8(std::string(trust::VerdictText(verdict)).c_str());
}

void CWebUIController::OnFrameGone(const QString& frameId) { documents.Gone(frameId.toStdString()); }

bool CWebUIController::TrustsDocument(const QString& documentId) const {
  return documents.Trusts(documentId.toStdString());
}

bool CWebUIController::TrustsTopLoad(const QUrl& url) const {
  return documents.TrustsTopLoad(DocumentAddress(url));
}

void CWebUIController::ReportRefusal(const QString& address) {
  const std::string where = DocumentAddress(address);
  const std::string origin = trust::OriginOf(where);
  if (refusalsLogged.size() >= 64 || !refusalsLogged.insert(origin).second) return;
  const std::string host = pagerules::HostOf(origin);
  const std::string why(trust::VerdictText(documents.VerdictFor(where)));
  QString line = QStringLiteral("window.external refused for %1: %2")
                     .arg(origin.empty() ? address : QString::fromStdString(origin), QString::fromStdString(why));
  if (!host.empty())
    line += QStringLiteral("; if it is the game's own page, name its host in [global]: trustedHosts=") +
            QString::fromStdString(host);
  qCWarning(lcWeb).noquote() << line;
}

bool CWebUIController::TrustsOrigin(const QUrl& origin) const {
  return documents.TrustsOrigin(trust::OriginOf(DocumentAddress(origin)), NowMs());
}

void CWebUIController::OnPlayerInput(const QString& documentId, const QString& address) {
  const std::string where = DocumentAddress(address);
  lastInput.origin = trust::OriginOf(where);
  lastInput.trusted = documents.Trusts(documentId.toStdString());
  lastInput.sameSiteAsTop = pagerules::IsSameSite(where, DocumentAddress(url()));
  lastInput.atMs = NowMs();
  if (!lastInput.origin.empty()) {
    if (inputBySite.size() > 64) inputBySite.clear();
    inputBySite[pagerules::SiteOf(pagerules::HostOf(where))] = lastInput.atMs;
  }
  ResolveExternalProgram();
  emit PlayerInputPlaced();
}

void CWebUIController::OnViewInput() { viewInputMs = NowMs(); }

bool CWebUIController::PlayerActedOnSite(const std::string& address, std::int64_t withinMs) const {
  const auto found = inputBySite.find(pagerules::SiteOf(pagerules::HostOf(address)));
  return found != inputBySite.end() && NowMs() - found->second <= withinMs;
}

void CWebUIController::ResolveExternalProgram() {
  if (pendingProgram.atMs < 0) return;
  const std::int64_t now = NowMs();
  // The click that asked came just before the request, and its report may come just after: it is
  // known once the report of the player's latest input in the view is there.
  const bool clickKnown = viewInputMs >= 0 && viewInputMs >= pendingProgram.atMs - kInputMs && InputPlaceKnown();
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
  const QString asker = lastInput.sameSiteAsTop ? QString() : QString::fromStdString(lastInput.origin);
  QMetaObject::invokeMethod(this, [this, wanted, asker] { emit ExternalProgramRequested(wanted, asker); },
                            Qt::QueuedConnection);
}

void CWebUIController::OnFeaturePermissionRequested(const QUrl& origin, Feature feature) {
  // Pointer lock is a game's own need; every other feature stays denied at once.
  if (feature == MouseLock && gamePage && TrustsOrigin(origin)) {
    qCInfo(lcWeb) << "pointer lock granted:" << origin;
    pointerLockGranted = true;
    setFeaturePermission(origin, feature, PermissionGrantedByUser);
    return;
  }
  qCInfo(lcWeb) << "permission denied:" << feature << origin;
  setFeaturePermission(origin, feature, PermissionDeniedByUser);
}

void CWebUIController::Connect() {
  QWebEngineScriptCollection& collection = scripts();
  for (const QString& name : {kPolicyScriptName, kExternalScriptName, kRelayScriptName}) {
    for (const QWebEngineScript& old : collection.find(name)) collection.remove(old);
  }
  settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  // Read from the resources once for every page of the process.
  static const QString policy = BridgeScript("policy.js");
  static const QString withExternal = BridgeScript("external.js");
  static const QString noExternal = BridgeScript("no-external.js");
  static const QString relay = ChannelClientSource() + QStringLiteral("\n") + BridgeScript("relay.js");
  collection.insert(MakeScript(kPolicyScriptName, policy, QWebEngineScript::MainWorld));
  collection.insert(MakeScript(kExternalScriptName, external == nullptr ? noExternal : withExternal,
                               QWebEngineScript::MainWorld));
  if (channel == nullptr) {
    channel = new QWebChannel(this);
    bridge = new ExternalBridge(this);
    channel->registerObject(kBridgeObjectName, bridge);
    setWebChannel(channel, QWebEngineScript::ApplicationWorld);
  }
  const QString source = QStringLiteral("(function () {\n'use strict';\nvar module;\nvar SECRET = '") +
                         secret + QStringLiteral("';\n") + relay + QStringLiteral("\n})();\n");
  collection.insert(MakeScript(kRelayScriptName, source, QWebEngineScript::ApplicationWorld));
  connected = true;
}

void CWebUIController::CallFrameFunction(const QString& frameId, const QString& function,
                                         const QStringList& args, ScriptDone done) {
  const int callId = nextCallId++;
  if (nextCallId > 1000000000) nextCallId = 1;
  // A frame that went away never answers: only the latest calls wait for an answer.
  if (pendingCalls.size() > 256) pendingCalls.clear();
  if (done) pendingCalls.insert(callId, std::move(done));
  const auto json = [](const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
  };
  // The arguments travel as one JSON array: [frame id, call id, name, [args]].
  const QString script =
      QStringLiteral("(function(p){return !!(window.__launcherCallFrame&&"
                     "window.__launcherCallFrame(p[0],p[1],p[2],p[3]));})(") +
      json(QJsonArray{frameId, callId, function, QJsonArray::fromStringList(args)}) + QStringLiteral(")");
  QPointer<CWebUIController> self(this);
  runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, callId](const QVariant& sent) {
    if (self.isNull() || sent.toBool()) return;
    // No such frame in the current top document.
    self->OnScriptResult(callId, QVariantMap{{QStringLiteral("missing"), true}});
  });
}

void CWebUIController::OnScriptResult(int callId, const QVariantMap& outcome) {
  const auto found = pendingCalls.find(callId);
  if (found == pendingCalls.end()) return;
  const ScriptDone done = found.value();
  pendingCalls.erase(found);
  done(outcome);
}

bool CWebUIController::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!pagerules::IsPageNavigationAllowed(url.toString().toStdString())) {
    qCInfo(lcWeb) << "navigation to a foreign scheme refused:" << url << "main frame" << isMainFrame;
    // The engine never hands it on. In a game or chat page it asks here only for the player's
    // own click; the host asks the player once that click is known to be in a trusted document.
    // One at a time: a further request while one waits is dropped, so that a burst of clicks
    // never keeps the first from being decided.
    if (gamePage && pendingProgram.atMs >= 0) {
      qCInfo(lcWeb) << "another program's address dropped, one is being decided:" << url;
      QMetaObject::invokeMethod(this, [this, url] { emit ExternalProgramRefused(url); }, Qt::QueuedConnection);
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
  if (isMainFrame && type == NavigationTypeRedirect && !programLoad.address.empty())
    programLoad.redirectTo = DocumentAddress(url);
  bool cancel = false;
  emit NavigationRequested(url, isMainFrame, &cancel);
  qCDebug(lcWeb) << "navigation" << url << "type" << type << "main frame" << isMainFrame
                 << (cancel ? "refused" : "accepted");
  return !cancel;
}

QWidget* CWebUIController::OwnerWindow() const {
  QWebEngineView* view = QWebEngineView::forPage(this);
  return view != nullptr ? view->window() : nullptr;
}

bool CWebUIController::ShowScriptDialog(DialogKind kind, const QUrl& securityOrigin, const QString& msg,
                                        QString* text) {
  if (dialogs.Stopped()) return false;
  QString caption = title();
  if (caption.isEmpty() || caption == url().toString()) caption = url().host();
  // A frame of another site speaks for itself, never under the game's name.
  const std::string top = ToSystem(url().toString(QUrl::FullyEncoded));
  const std::string asker = ToSystem(securityOrigin.toString(QUrl::FullyEncoded));
  if (!securityOrigin.isEmpty() && !pagerules::IsSameSite(top, asker)) caption = OriginText(securityOrigin);
  const std::string utf8Caption = caption.toStdString();
  if (dialogs.Record(QDeadlineTimer::current().deadline())) {
    if (platform::ShowMessageBox(utf8Caption, kStopDialogsQuestion, platform::MessageBoxButtons::OkCancel,
                                 OwnerWindow()) == platform::MessageBoxResult::Ok) {
      dialogs.Stop();
      return false;
    }
    dialogs.Declined();
  }
  platform::MessageBoxRequest request;
  request.caption = utf8Caption;
  request.text = msg.toStdString();
  request.buttons = kind == DialogKind::Alert ? platform::MessageBoxButtons::Ok
                                              : platform::MessageBoxButtons::OkCancel;
  request.owner = OwnerWindow();
  std::string input;
  if (kind == DialogKind::Prompt) {
    input = text->toStdString();
    request.input = &input;
  }
  const bool ok = platform::ShowMessageBox(request) == platform::MessageBoxResult::Ok;
  if (ok && kind == DialogKind::Prompt) *text = QString::fromStdString(input);
  return ok;
}

void CWebUIController::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
  ShowScriptDialog(DialogKind::Alert, securityOrigin, msg, nullptr);
}

bool CWebUIController::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
  return ShowScriptDialog(DialogKind::Confirm, securityOrigin, msg, nullptr);
}

bool CWebUIController::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                        const QString& defaultValue, QString* result) {
  QString text = defaultValue;
  if (!ShowScriptDialog(DialogKind::Prompt, securityOrigin, msg, &text)) return false;
  if (result != nullptr) *result = text;
  return true;
}

void CWebUIController::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                const QString& message, int lineNumber,
                                                const QString& sourceID) {
  qCDebug(lcWeb) << "console" << level << sourceID << lineNumber << message;
}

QWebEnginePage* CWebUIController::createWindow(WebWindowType type) {
  if (static_cast<std::size_t>(CPopupWindow::OpenCount()) >= pagerules::kMaxPopupWindows) {
    qCInfo(lcWeb) << "new window refused: already" << CPopupWindow::OpenCount() << "open";
    return nullptr;
  }
  qCDebug(lcWeb) << "new window" << type << "from" << url();
  auto* window = new CPopupWindow();
  return window->controller();
}

int CWebUIController::OpenPopupCount() { return CPopupWindow::OpenCount(); }
