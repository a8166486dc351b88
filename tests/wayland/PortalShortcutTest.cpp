// The boss key from the desktop portal's global shortcuts, against a stand-in portal on a
// private session bus: the whole exchange (session, binding, activation) and the refusals.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include "skin/desktop/GlobalShortcut.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// Answers as a portal does: a request object per call, its Response signal with the outcome.
class StandInPortal : public QDBusVirtualObject {
 public:
  // The bus is kept so that Activate can emit signals from the portal's own connection.
  explicit StandInPortal(QDBusConnection bus) : bus(bus) {}

  // This becomes the Response code for BindShortcuts only. CreateSession is always answered with
  // 0, and the tests also feed 2.
  uint bindAnswer = 0;  // 0 granted, 1 the player cancelled
  // The path is set when the session is created and reused as the session argument of each
  // Activated signal.
  QString sessionPath;
  // The id and preferred trigger of the last shortcut in the bind request; the test polls boundId
  // to learn that binding was reached.
  QString boundId;
  QString boundTrigger;
  QString callerService;

  // An empty introspection is enough, since the client only calls methods and listens for signals.
  QString introspect(const QString&) const override { return {}; }

  // Any Properties call is answered with the variant uint 1. For a portal call, the reply naming
  // the request object goes out before the Response signal on that object, as a portal orders
  // them. The request path is built from the caller's unique name with the leading colon dropped
  // and dots made underscores, so ":1.42" becomes "1_42".
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
      return true;
    }
    if (message.interface() != kInterface) return false;
    callerService = message.service();
    // The options map is the last argument of every portal call handled here, and it carries
    // handle_token.
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().last());
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString request = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                            options.value(QStringLiteral("handle_token")).toString();
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QVariantMap results;
    uint answer = 0;
    if (message.member() == QLatin1String("CreateSession")) {
      sessionPath = kPath + QStringLiteral("/session/") + sender + QLatin1Char('/') +
                    options.value(QStringLiteral("session_handle_token")).toString();
      results.insert(QStringLiteral("session_handle"), sessionPath);
    } else if (message.member() == QLatin1String("BindShortcuts")) {
      // The second argument of BindShortcuts is the array of (id, properties) pairs. When it holds
      // several entries, the fields end up holding the last one.
      const QDBusArgument list = message.arguments().at(1).value<QDBusArgument>();
      list.beginArray();
      while (!list.atEnd()) {
        QString id;
        QVariantMap properties;
        list.beginStructure();
        list >> id >> properties;
        list.endStructure();
        boundId = id;
        boundTrigger = properties.value(QStringLiteral("preferred_trigger")).toString();
      }
      list.endArray();
      answer = bindAnswer;
    }
    QDBusMessage response = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response << answer << results;
    connection.send(response);
    return true;
  }

  // The timestamp is 0 and the options are empty. The session path must match the one created, or
  // a client checking the session would ignore the signal.
  void Activate(const QString& id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << qulonglong(0)
           << QVariantMap();
    bus.send(signal);
  }

 private:
  QDBusConnection bus;
};

// Each entry is the category and the message, so a test can count the lines of one category.
QStringList logged;
void Record(QtMsgType, const QMessageLogContext& context, const QString& text) {
  logged << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
}

}  // namespace

class PortalShortcutTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test needs a session bus, normally a private one started for the run.
  void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

  // Without a portal the key is missing, said once in the log however often it is asked for.
  void withoutPortalSaidOnce() {
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Record);
    // Two shortcuts in turn each wait for Unavailable, yet the check below requires the
    // missing-portal line exactly once in all.
    for (int i = 0; i < 2; ++i) {
      auto* shortcut = platform::GlobalShortcut::Create(platform::GlobalShortcut::kAlt, 'D', this,
                                                        platform::GlobalShortcut::Source::Portal);
      QSignalSpy unavailable(shortcut, &platform::GlobalShortcut::Unavailable);
      QVERIFY(unavailable.wait(10000));
      QVERIFY(!shortcut->IsRegistered());
      delete shortcut;
    }
    qInstallMessageHandler(previous);
    QCOMPARE(logged.filter(QStringLiteral("launcher.bosskey")).size(), 1);
    QVERIFY(logged.filter(QStringLiteral("launcher.bosskey"))
                .first()
                .contains(QStringLiteral("no global shortcuts")));
  }

  // Any nonzero Response code, 1 or 2, must end in refusal.
  void bindAndActivate_data() {
    QTest::addColumn<uint>("answer");
    QTest::addColumn<bool>("granted");
    QTest::newRow("granted") << 0u << true;
    QTest::newRow("cancelled by the player") << 1u << false;
    QTest::newRow("refused by the desktop") << 2u << false;
  }

  void bindAndActivate() {
    QFETCH(uint, answer);
    QFETCH(bool, granted);
    QDBusConnection portalBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    StandInPortal portal(portalBus);
    portal.bindAnswer = answer;
    // The virtual object serves only the exact portal path. The request and session paths appear
    // only in the signals it emits.
    QVERIFY(portalBus.registerVirtualObject(kPath, &portal, QDBusConnection::SingleNode));
    QVERIFY(portalBus.registerService(kService));

    auto* shortcut = platform::GlobalShortcut::Create(platform::GlobalShortcut::kAlt, 'D', this,
                                                      platform::GlobalShortcut::Source::Portal);
    QSignalSpy activated(shortcut, &platform::GlobalShortcut::Activated);
    QSignalSpy unavailable(shortcut, &platform::GlobalShortcut::Unavailable);
    // Reaching BindShortcuts shows that the CreateSession Response was accepted first, because the
    // bind request needs the session path.
    QTRY_VERIFY_WITH_TIMEOUT(!portal.boundId.isEmpty(), 10000);
    QCOMPARE(portal.boundId, QStringLiteral("boss-key"));
    // The modifier and the key 'D' must arrive as "ALT+d", with the letter lower-cased.
    QCOMPARE(portal.boundTrigger, QStringLiteral("ALT+d"));
    if (granted) {
      QTRY_VERIFY_WITH_TIMEOUT(shortcut->IsRegistered(), 10000);
      // An Activated signal for another id must not fire; the count of 1 below proves that only
      // the boss-key press got through.
      portal.Activate(QStringLiteral("another-key"));
      portal.Activate(QStringLiteral("boss-key"));
      QVERIFY(activated.wait(10000));
      QCOMPARE(activated.size(), 1);
      QCOMPARE(unavailable.size(), 0);
      // Given back: further presses no longer reach the window.
      shortcut->Unregister();
      QVERIFY(!shortcut->IsRegistered());
      portal.Activate(QStringLiteral("boss-key"));
      // A short wait gives a stray Activated signal time to arrive before the count is checked
      // again.
      QTest::qWait(300);
      QCOMPARE(activated.size(), 1);
    } else {
      // A refusal must emit Unavailable exactly once and leave the key unregistered.
      QTRY_COMPARE_WITH_TIMEOUT(unavailable.size(), 1, 10000);
      QVERIFY(!shortcut->IsRegistered());
      portal.Activate(QStringLiteral("boss-key"));
      QTest::qWait(300);
      QCOMPARE(activated.size(), 0);
    }
    // Teardown frees the service name and the path, so the next data row can register them again
    // on a new connection.
    delete shortcut;
    portalBus.unregisterService(kService);
    portalBus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
  }
};

QTEST_GUILESS_MAIN(PortalShortcutTest)
#include "PortalShortcutTest.moc"
