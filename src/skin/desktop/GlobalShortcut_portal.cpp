/*
 * Registers one desktop-wide shortcut through the desktop portal on the session D-Bus. Start first
 * reads the GlobalShortcuts interface's version property as a probe, then asks CreateSession; the
 * Response to that gives the session path, after which the Activated signal is subscribed and
 * BindShortcuts is asked, and a successful Response to that sets bound. Before each CreateSession
 * or BindShortcuts call, the object the answer is expected on is already listened to. Any failing
 * step emits Unavailable with a reason. Unregister sets stopped, which makes every pending reply
 * and response return early, and closes the session.
 */
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRandomGenerator>
#include <QVariantMap>

#include "skin/desktop/GlobalShortcut.h"

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// OnActivated emits only for this id, so other shortcuts of the same session are ignored.
const QString kShortcutId = QStringLiteral("boss-key");

// One entry of the portal's shortcut lists: an id and its properties, a(sa{sv}).
struct PortalShortcutEntry {
  QString id;
  QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcutEntry>;

}  // namespace

// These declarations, together with the qDBusRegisterMetaType calls in the constructor, let the
// entry and its list travel in a QVariant and be marshalled as a(sa{sv}).
Q_DECLARE_METATYPE(PortalShortcutEntry)
Q_DECLARE_METATYPE(PortalShortcutList)

namespace {

// Writes one entry as a structure; once the list type is registered, Qt marshals the list as an
// array of these.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.endStructure();
  return argument;
}

// The portal's trigger notation: modifiers in capitals joined by '+', then the key.
QString TriggerText(unsigned modifiers, char key) {
  QString text;
  if (modifiers & platform::GlobalShortcut::kControl) text += QStringLiteral("CTRL+");
  if (modifiers & platform::GlobalShortcut::kAlt) text += QStringLiteral("ALT+");
  if (modifiers & platform::GlobalShortcut::kShift) text += QStringLiteral("SHIFT+");
  // The modifier order is fixed whatever the bits: for example kControl|kAlt with key 'D' gives
  // "CTRL+ALT+d".
  return text + QChar::fromLatin1(key).toLower();
}

QString NewToken() {
  // Each request gets its own token, so its request object path differs from earlier ones; the
  // random 32-bit value is written in decimal.
  return QStringLiteral("launcher%1").arg(QRandomGenerator::global()->generate());
}

// The portal's answers come as Response signals on request objects it names after the caller.
class PortalShortcut : public platform::GlobalShortcut {
  Q_OBJECT

 public:
  explicit PortalShortcut(QObject* parent)
      : GlobalShortcut(parent), bus(QDBusConnection::sessionBus()) {
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<PortalShortcutList>();
  }

  ~PortalShortcut() override { Unregister(); }

  bool IsRegistered() const override { return bound; }

  // Dropping the request listener first means a late Response is no longer delivered to
  // OnResponse.
  void Unregister() override {
    ForgetRequest();
    if (!sessionPath.isEmpty() && bus.isConnected()) {
      bus.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                     this, SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
      // NoBlock sends Close without waiting for its reply.
      bus.call(QDBusMessage::createMethodCall(kPortalService, sessionPath, kSessionInterface,
                                              QStringLiteral("Close")),
               QDBus::NoBlock);
    }
    sessionPath.clear();
    bound = false;
    // stopped is never cleared, so after Unregister every callback still in flight returns without
    // emitting.
    stopped = true;
  }

 protected:
  void Start(unsigned modifiers, char key) override {
    // Kept for BindShortcut, which offers it as the preferred_trigger.
    trigger = TriggerText(modifiers, key);
    if (!bus.isConnected()) {
      emit Unavailable(QStringLiteral("no D-Bus session bus to reach the desktop portal"));
      return;
    }
    // Only the call's success is used: an error means the portal has no GlobalShortcuts interface.
    // The version value itself is never read.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    ask << kShortcutsInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
      w->deleteLater();
      if (stopped) return;
      if (w->isError()) {
        emit Unavailable(QStringLiteral("the desktop portal offers no global shortcuts (%1)")
                             .arg(w->error().message()));
        return;
      }
      CreateSession();
    });
  }

 private slots:
  void OnResponse(uint response, const QVariantMap& results) {
    // The step is read before the request is forgotten. A response of 0 is success; any other
    // value is a refusal, reported according to the step it answered.
    const Step answered = step;
    ForgetRequest();
    if (stopped) return;
    if (response != 0) {
      emit Unavailable(answered == Step::Bind
                           ? QStringLiteral("the desktop did not grant the shortcut")
                           : QStringLiteral("the desktop portal refused a shortcut session"));
      return;
    }
    if (answered == Step::Session) {
      const QVariant handle = results.value(QStringLiteral("session_handle"));
      // The handle may arrive either as an object path or as a plain string; both give the session
      // path.
      sessionPath = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                         : handle.toString();
      if (sessionPath.isEmpty()) {
        emit Unavailable(QStringLiteral("the desktop portal gave no shortcut session"));
        return;
      }
      // Activated is subscribed only once a session path exists, and before binding is asked.
      bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                  this, SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
      BindShortcut();
    } else if (answered == Step::Bind) {
      // Until this is set, OnActivated drops every activation.
      bound = true;
    }
  }

  void OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                   const QVariantMap&) {
    // Activated is sent on the portal's path for every session, so both the session and the
    // shortcut id must match.
    if (bound && session.path() == sessionPath && id == kShortcutId) emit Activated();
  }

 private:
  enum class Step { None, Session, Bind };

  // Listens on the request object the portal will answer on, before asking, so that no answer
  // is missed; an older portal may name another object in its reply, which is then listened to.
  QString Listen(const QString& token) {
    // The request path is built from the bus's unique name without its leading colon, with dots as
    // underscores. For example ":1.42" and token "launcher7" give ".../request/1_42/launcher7".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path =
        kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    ListenAt(path);
    return path;
  }

  void ListenAt(const QString& path) {
    ForgetRequest();
    requestPath = path;
    bus.connect(kPortalService, requestPath, kRequestInterface, QStringLiteral("Response"), this,
                SLOT(OnResponse(uint, QVariantMap)));
  }

  void ForgetRequest() {
    if (requestPath.isEmpty()) return;
    bus.disconnect(kPortalService, requestPath, kRequestInterface, QStringLiteral("Response"), this,
                   SLOT(OnResponse(uint, QVariantMap)));
    requestPath.clear();
  }

  void Ask(Step next, const QString& method, const QList<QVariant>& arguments,
           const QString& token) {
    // The path is listened to before the call is sent, so a Response that comes before the reply
    // is still caught.
    const QString expected = Listen(token);
    step = next;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected, method](QDBusPendingCallWatcher* w) {
              w->deleteLater();
              if (stopped) return;
              QDBusPendingReply<QDBusObjectPath> reply = *w;
              if (reply.isError()) {
                ForgetRequest();
                emit Unavailable(QStringLiteral("the desktop portal failed %1 (%2)")
                                     .arg(method, reply.error().message()));
                return;
              }
              // The reply names the actual request object. The listener moves there only if it is
              // still on the predicted path; if that Response was already handled, or a later
              // request replaced it, nothing changes.
              if (reply.value().path() != expected && requestPath == expected)
                ListenAt(reply.value().path());
            });
  }

  void CreateSession() {
    const QString token = NewToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // A separate token names the session object, apart from the request's handle_token.
    options.insert(QStringLiteral("session_handle_token"), NewToken());
    Ask(Step::Session, QStringLiteral("CreateSession"), {options}, token);
  }

  void BindShortcut() {
    PortalShortcutEntry entry;
    entry.id = kShortcutId;
    entry.properties.insert(QStringLiteral("description"),
                            QStringLiteral("老板键：隐藏或显示游戏窗口"));
    entry.properties.insert(QStringLiteral("preferred_trigger"), trigger);
    const QString token = NewToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // The arguments are the session path, a list with this one entry, an empty parent-window
    // identifier and the options holding the request token.
    Ask(Step::Bind, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(sessionPath)),
         QVariant::fromValue(PortalShortcutList{entry}), QString(), options},
        token);
  }

  QDBusConnection bus;
  QString trigger;
  QString requestPath;
  QString sessionPath;
  Step step = Step::None;
  bool bound = false;
  bool stopped = false;
};

}  // namespace

namespace platform {
// The shortcut is parented to `parent`; GlobalShortcut::Create then starts it.
GlobalShortcut* CreatePortalShortcut(QObject* parent) { return new PortalShortcut(parent); }
}  // namespace platform

#include "GlobalShortcut_portal.moc"
