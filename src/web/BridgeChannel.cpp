#include "web/BridgeChannel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

#include "core/web/PageArg.h"
#include "web/BridgeNames.h"
#include "web/ClientCall.h"
#include "web/FrameRecord.h"
#include "web/WebProfile.h"

// Resources of a static library are registered by hand; the macro must run outside a namespace.
static void RegisterBridgeScripts() { Q_INIT_RESOURCE(bridge); }

// The channel object of the bridge script in the program's own script world of the top frame.
// Only that world can reach it; page scripts cannot. Documents are named by the ids that world
// gives them; which of them are trusted is the frame record's to say.
class ExternalBridge : public QObject {
  Q_OBJECT
 public:
  explicit ExternalBridge(BridgeChannel* owner) : QObject(owner), owner(owner) {}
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

  BridgeChannel* owner;
  std::deque<QJsonArray> pending;
  bool scheduled = false;
  bool delivering = false;
};

namespace {

const QString kPolicyScriptName = QStringLiteral("launcher-policy");
const QString kExternalScriptName = QStringLiteral("launcher-external");
const QString kRelayScriptName = QStringLiteral("launcher-relay");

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

QString Json(const QJsonArray& array) {
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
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

}  // namespace

void ExternalBridge::documentCreated(const QString& documentId, const QString& url) {
  owner->frames->DocumentCreated(documentId, url, true);
  emit owner->TopDocumentCreated();
}

void ExternalBridge::deliver(const QJsonArray& calls, const QString& documentId,
                             const QString& url) {
  // A local file's document never reaches the program, whatever loaded it.
  const QUrl top = owner->page->url();
  if (top.isLocalFile() || top.scheme() == QLatin1String("file")) return;
  if (!owner->frames->TrustsDocument(documentId)) {
    emit callsRefused(url);
    owner->frames->ReportRefusal(url);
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
  owner->frames->DocumentCreated(frameId, url, false);
  if (owner->external == nullptr || owner->frames->TrustsDocument(frameId)) return;
  qCDebug(lcWeb) << "frame not trusted with window.external:" << url;
  const QString refuse = QStringLiteral("window.") + QLatin1String(bridgenames::kRefuseFrame);
  owner->page->runJavaScript(refuse + QStringLiteral(" && ") + refuse + QStringLiteral("(") +
                                 Json(QJsonArray{frameId}) + QStringLiteral("[0])"),
                             QWebEngineScript::ApplicationWorld);
}

void ExternalBridge::frameComplete(const QString& frameId, const QString& url) {
  const bool trusted = owner->frames->TrustsDocument(frameId);
  qCDebug(lcWeb) << "frame document complete" << url << (trusted ? "trusted" : "not trusted");
  emit owner->FrameDocumentComplete(frameId, url, trusted);
}

void ExternalBridge::frameGone(const QString& frameId) {
  owner->frames->DocumentGone(frameId);
  emit owner->FrameDocumentGone(frameId);
}

void ExternalBridge::playerInput(const QString& documentId, const QString& url) {
  emit owner->PlayerInput(documentId, url);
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
      ClientCall* target = owner->external;
      if (target == nullptr) break;
      const QJsonObject call = entry.toObject();
      const int dispId =
          target->GetIDsOfNames(call.value(QStringLiteral("n")).toString().toStdString());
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

BridgeChannel::BridgeChannel(QWebEnginePage* page, FrameRecord* frames)
    : QObject(page), page(page), frames(frames), secret(NewSecret()) {}

BridgeChannel::~BridgeChannel() = default;

void BridgeChannel::Install() {
  QWebEngineScriptCollection& collection = page->scripts();
  for (const QString& name : {kPolicyScriptName, kExternalScriptName, kRelayScriptName}) {
    for (const QWebEngineScript& old : collection.find(name)) collection.remove(old);
  }
  // Read from the resources once for every page of the process.
  static const QString policy = BridgeScript("policy.js");
  static const QString withExternal = BridgeScript("external.js");
  static const QString noExternal = BridgeScript("no-external.js");
  static const QString relay =
      ChannelClientSource() + QStringLiteral("\n") + BridgeScript("relay.js");
  collection.insert(MakeScript(kPolicyScriptName, policy, QWebEngineScript::MainWorld));
  collection.insert(MakeScript(kExternalScriptName, external == nullptr ? noExternal : withExternal,
                               QWebEngineScript::MainWorld));
  if (channel == nullptr) {
    channel = new QWebChannel(this);
    bridge = new ExternalBridge(this);
    channel->registerObject(QLatin1String(bridgenames::kBridgeObject), bridge);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
  }
  const QString source = QStringLiteral("(function () {\n'use strict';\nvar module;\nvar ") +
                         QLatin1String(bridgenames::kSecret) + QStringLiteral(" = '") + secret +
                         QStringLiteral("';\n") + relay + QStringLiteral("\n})();\n");
  collection.insert(MakeScript(kRelayScriptName, source, QWebEngineScript::ApplicationWorld));
  installed = true;
}

void BridgeChannel::CallFrameFunction(const QString& frameId, const QString& function,
                                      const QStringList& args, ScriptDone done) {
  const int callId = nextCallId++;
  if (nextCallId > 1000000000) nextCallId = 1;
  // A frame that went away never answers: only the latest calls wait for an answer.
  if (pendingCalls.size() > 256) pendingCalls.clear();
  if (done) pendingCalls.insert(callId, std::move(done));
  // The arguments travel as one JSON array: [frame id, call id, name, [args]].
  const QString call = QStringLiteral("window.") + QLatin1String(bridgenames::kCallFrame);
  const QString script =
      QStringLiteral("(function(p){return !!(") + call + QStringLiteral("&&") + call +
      QStringLiteral("(p[0],p[1],p[2],p[3]));})(") +
      Json(QJsonArray{frameId, callId, function, QJsonArray::fromStringList(args)}) +
      QStringLiteral(")");
  QPointer<BridgeChannel> self(this);
  page->runJavaScript(
      script, QWebEngineScript::ApplicationWorld, [self, callId](const QVariant& sent) {
        if (self.isNull() || sent.toBool()) return;
        // No such frame in the current top document.
        self->OnScriptResult(callId, QVariantMap{{QStringLiteral("missing"), true}});
      });
}

void BridgeChannel::OnScriptResult(int callId, const QVariantMap& outcome) {
  const auto found = pendingCalls.find(callId);
  if (found == pendingCalls.end()) return;
  const ScriptDone done = found.value();
  pendingCalls.erase(found);
  done(outcome);
}

#include "BridgeChannel.moc"
