// Trust by who loaded a document, in the real engine: the operators' deployments keep their
// window.external (the program's load redirected to another host, the game in a frame of another
// host, a portal with no marker at all), and an advertisement gets nothing, whatever its address
// holds or whatever it does to itself. After every attack the game's own call still gets through.
#include <QClipboard>
#include <QWebChannel>
#include <memory>

#include "WebTestSupport.h"
#include "core/game/GameTitleRules.h"
#include "web/ClientCall.h"
#include "web/WebUIController.h"

namespace {

constexpr int kTimeoutMs = 30000;

// The game's document: calls the client once loaded, after its own history changes.
const char kGameTop[] = R"HTML(<!DOCTYPE html><html><body style="background:#111;color:#ccc">
<p>game</p><script>
location.hash = 'lobby';
history.pushState(null, '', location.pathname + '?tab=2');
window.external.JsCallClient('1', 'game');
</script></body></html>)HTML";

// The game in a frame: calls the client when the portal says so (after the advertisement), and
// says when it listens (a message to a frame still loading is lost).
const char kGameFrame[] = R"HTML(<!DOCTYPE html><html><body><script>
window.addEventListener('message', function (e) {
  if (e.data === 'sentinel') window.external.JsCallClient('1', 'game');
});
window.top.postMessage('game:listening', '*');
</script></body></html>)HTML";

// The portal: its game frame gets the sentinel once the advertisement is done and the frame
// listens.
std::string Portal(const std::string& adSrc, const std::string& gameSrc) {
  return "<!DOCTYPE html><html><head><title>龙域传说</title></head><body "
         "style='margin:0;background:#000'>"
         "<script>var gameListens = false, adDone = " +
         std::string(adSrc.empty() ? "true" : "false") +
         ", sent = false;"
         "function sentinel() { if (!adDone || !gameListens || sent) return; sent = true;"
         "  document.getElementById('game').contentWindow.postMessage('sentinel', '*'); }"
         "addEventListener('message', function (e) {"
         "  if (e.data === 'game:listening') { gameListens = true; sentinel(); }"
         "  if (e.data === 'ad:done') { adDone = true; sentinel(); } });</script>" +
         (adSrc.empty() ? std::string()
                        : "<iframe id='ad' src='" + adSrc +
                              "' style='border:0;width:400px;height:300px'></iframe>") +
         "<iframe id='game' src='" + gameSrc +
         "' style='border:0;width:200px;height:100px'></iframe></body></html>";
}

// An advertisement's page that calls the client every way a page can, then says it is done.
std::string AdCalling(const std::string& before) {
  return "<!DOCTYPE html><html><body><script>" + before +
         "try { window.external.JsCallClient('1', 'ad'); } catch (e) {}"
         "window.dispatchEvent(new CustomEvent('__launcher_calls', {detail: JSON.stringify("
         "  [{n: 'JsCallClient', a: [{t: 's', v: '1'}, {t: 's', v: 'ad-event'}]}])}));"
         "setTimeout(function () { window.top.postMessage('ad:done', '*'); }, 200);"
         "</script></body></html>";
}

// Loads `total` distinct frame addresses of its own site, `parallel` at a time, then says so.
const char kFloodingAd[] = R"HTML(<!DOCTYPE html><html><body><script>
var total = 4300, parallel = 40, started = 0, loaded = 0;
function next() {
  if (started >= total) return;
  var f = document.createElement('iframe');
  f.src = '/ads/flood/' + (started++) + '?sid=' + started;
  f.onload = function () {
    f.remove();
    if (++loaded === total) window.top.postMessage('ad:done', '*'); else next();
  };
  document.body.appendChild(f);
}
for (var i = 0; i < parallel; ++i) next();
</script></body></html>)HTML";

// The game's page with a link to a chat program, and an advertisement whose pad goes there too.
const char kSchemePortal[] =
    "<!DOCTYPE html><html><head><title>龙域传说</title></head>"
    "<body style='margin:0;background:#101418;color:#ddd'>"
    "<iframe id='ad' src='AD' "
    "style='position:absolute;left:0;top:0;width:300px;height:200px;border:0'></iframe>"
    "<a id='yy' href='yychat://room/1' onclick='window.linkClicked = true' "
    "style='position:absolute;left:0;"
    "top:250px;width:300px;height:100px;display:block;background:#234'>进入语音房间</a>"
    "<script>addEventListener('message', function (e) { if (e.data === 'ad:clicked') "
    "window.adClicked = true; });"
    "</script></body></html>";

const char kSchemeAd[] =
    "<!DOCTYPE html><html><body style='margin:0'><div id='pad' "
    "style='width:300px;height:200px;background:#333'>"
    "</div><script>document.getElementById('pad').addEventListener('click', function () {"
    "  window.top.postMessage('ad:clicked', '*'); location.href = 'yychat:' + '//room/1'; "
    "});</script>"
    "</body></html>";

}  // namespace

class ProvenanceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    server = std::make_unique<TestHttpServer>();
    server->Page("/hiddengame/index.html", kGameTop);
    server->Page("/g/index.html", kGameTop);
    server->Redirect("/enter", server->Url("/hiddengame/index.html", "localhost"));
    server->Redirect("/enter-query", server->Url("/g/index.html?sid=12", "localhost"));
    server->Page("/hiddengame/frame", kGameFrame);
    server->Page("/g/frame", kGameFrame);
    server->Page("/site/frame", kGameFrame);
    server->Page("/portal-path", Portal("", server->Url("/hiddengame/frame", "localhost")));
    server->Page("/portal-query", Portal("", server->Url("/g/frame?sid=12", "localhost")));
    server->Page("/site/portal", Portal("", server->Url("/site/frame", "s12.game.localhost")));
    // Advertisements beside the game's frame.
    server->Page("/ads/path", "<script>location.href = '/hiddengame/ad.html';</script>");
    server->Page("/hiddengame/ad.html", AdCalling(""));
    server->Page("/ads/query", "<script>location.href = '/ads/ad2.html?sid=9999';</script>");
    server->Page("/ads/ad2.html", AdCalling(""));
    server->Page("/ads/fragment", AdCalling("location.hash = '/hiddengame/?sid=1';"));
    server->Page("/ads/pushstate",
                 AdCalling("history.pushState(null, '', '/hiddengame/x?sid=2');"));
    server->Page("/ads/nested",
                 "<iframe src='" + server->Url("/hiddengame/ad.html?sid=3") + "'></iframe>");
    for (const char* ad : {"path", "query", "fragment", "pushstate", "nested"}) {
      server->Page(std::string("/portal-ad-") + ad,
                   Portal(server->Url(std::string("/ads/") + ad, "ads.localhost"),
                          "/hiddengame/frame?sid=12"));
    }
    server->Page("/ads/flood-ad", kFloodingAd);
    server->Page("/portal-flood",
                 Portal(server->Url("/ads/flood-ad", "ads.localhost"), "/hiddengame/frame?sid=12"));
    for (int i = 0; i < 4300; ++i)
      server->Page("/ads/flood/" + std::to_string(i),
                   "<html><body>" + std::to_string(i) + "</body></html>");
    QString schemePortal = QString::fromUtf8(kSchemePortal);
    schemePortal.replace("AD", QString::fromStdString(server->Url("/ads/scheme", "ads.localhost")));
    server->Page("/scheme", schemePortal.toStdString());
    server->Page("/ads/scheme", kSchemeAd);
    host = ShownHost(QStringLiteral("龙域传说"));
    QVERIFY(host != nullptr);
  }

  void init() {
    game = RecordingGameWindow();
    currentGame.game = &game;
  }

  void cleanup() {
    currentGame.game = nullptr;
    browser.reset();
    ClosePopups();
  }

  void cleanupTestCase() {
    host.reset();
    server.reset();
  }

  // Each deployment's game document reaches the client.
  void operatorsDeploymentsKeepTheirBridge_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("marker");
    QTest::newRow("at the game address")
        << Url("/hiddengame/index.html") << QStringLiteral("/hiddengame");
    QTest::newRow("302 to another host, marker in the path")
        << Url("/enter") << QStringLiteral("/hiddengame");
    QTest::newRow("302 to another host, marker in the query")
        << Url("/enter-query") << QStringLiteral("sid=");
    QTest::newRow("portal, frame of another host, marker in its path")
        << Url("/portal-path") << QStringLiteral("/hiddengame");
    QTest::newRow("portal, frame of another host, marker in its query")
        << Url("/portal-query") << QStringLiteral("sid=");
    QTest::newRow("www. portal with an s12. frame, no marker anywhere")
        << Url("/site/portal", "www.game.localhost") << QStringLiteral("/hiddengame");
  }
  void operatorsDeploymentsKeepTheirBridge() {
    QFETCH(QString, address);
    QFETCH(QString, marker);
    browser = Start(address.toStdString(), {marker.toStdString()});
    QTRY_VERIFY2_WITH_TIMEOUT(Tags().contains("game"), qPrintable(Tags().join(',')), kTimeoutMs);
    QCOMPARE(Tags(), QStringList{"game"});
  }

  // An advertisement beside the game gets nothing by any address it gives itself; it never
  // completes as the game's document; the game's frame still gets through afterwards.
  void anAdvertisementGetsNothingWhateverItsAddressHolds_data() {
    QTest::addColumn<QString>("portal");
    for (const char* ad : {"path", "query", "fragment", "pushstate", "nested"})
      QTest::newRow(ad) << QString("/portal-ad-") + ad;
  }
  void anAdvertisementGetsNothingWhateverItsAddressHolds() {
    QFETCH(QString, portal);
    browser = Start(server->Url(portal.toStdString()), {"/hiddengame", "sid="});
    QSignalSpy complete(browser.get(), &CWebBrowser::DocumentComplete);
    QSignalSpy refused(Bridge(), SIGNAL(callsRefused(QString)));
    QTRY_VERIFY2_WITH_TIMEOUT(Tags().contains("game"), qPrintable(Tags().join(',')), kTimeoutMs);
    QCOMPARE(Tags(), QStringList{"game"});
    QVERIFY(!refused.isEmpty());
    // Only the game's own frame completes as the game's document.
    QStringList games;
    for (const QList<QVariant>& event : complete) {
      if (game::ClassifyCompletedPage(event.at(0).toString().toStdString(), "/hiddengame",
                                      event.at(1).toBool(),
                                      event.at(3).toBool()) == game::CompletedPage::Game)
        games << QUrl(event.at(0).toString()).host();
    }
    QVERIFY2(!games.isEmpty() && games.count("127.0.0.1") == games.size(),
             qPrintable(games.join(',')));
  }

  // Hours of rotating advertisements load thousands of frame addresses: the game's frame keeps
  // its trust, as its record goes only with its own document.
  void aFloodOfFrameLoadsNeverEvictsTheGame() {
    browser = Start(server->Url("/portal-flood"), {"/hiddengame"});
    QTRY_VERIFY2_WITH_TIMEOUT(Tags().contains("game"), qPrintable(Tags().join(',')), 600000);
    QCOMPARE(Tags(), QStringList{"game"});
    QVERIFY(server->Hits("/ads/flood/4299") == 1);
  }

  // Another program's address is asked about only for the player's click in a trusted document,
  // and under that document's name.
  void onlyTheGamesOwnClickAsksForAnotherProgram() {
    MessageAnswers boxes;
    boxes.answers.push_back(platform::MessageBoxResult::Cancel);
    browser = Start(server->Url("/scheme"), {"/hiddengame"});
    QSignalSpy refused(browser->controller(), &CWebUIController::ExternalProgramRefused);
    QWebEnginePage* page = browser->view()->page();
    // Clicks go on until one reaches the advertisement (the engine routes a click into a frame
    // once it has composited it); then its request is decided.
    QVERIFY(ClickPageUntil(browser.get(), QPoint(100, 100),
                           [&] { return EvalJs(page, "!!window.adClicked").toBool(); }));
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), kTimeoutMs);
    QVERIFY(boxes.seen.empty());
    // Positive control: the game's own link asks, captioned with the game's window.
    QVERIFY(ClickPageUntil(browser.get(), QPoint(100, 300),
                           [&] { return EvalJs(page, "!!window.linkClicked").toBool(); }));
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.seen.empty(), kTimeoutMs);
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(boxes.seen[0].caption), QStringLiteral("龙域传说"));
    QCOMPARE(QString::fromStdString(boxes.seen[0].text),
             QStringLiteral("要打开外部程序 yychat 吗？"));
  }

 private:
  QString Url(const std::string& path, const std::string& hostName = "127.0.0.1") const {
    return QString::fromStdString(server->Url(path, hostName));
  }

  QStringList Tags() const {
    QStringList tags;
    for (const auto& call : game.calls) {
      if (call.what == "command" && call.args.size() > 1)
        tags << QString::fromStdString(call.args.at(1).text);
    }
    return tags;
  }

  QObject* Bridge() const {
    return browser->view()->page()->webChannel()->registeredObjects().value(
        bridgenames::kBridgeObject);
  }

  std::unique_ptr<CWebBrowserEx> Start(const std::string& address,
                                       const std::vector<std::string>& markers) {
    auto made = std::make_unique<CWebBrowserEx>();
    HostedPageParams params;
    params.controlId = 170;
    params.rect = QRect(0, 0, 640, 480);
    params.parent = host.get();
    params.external = &external;
    params.trustedFrameMarkers = markers;
    params.gamePage = true;
    params.address = address;
    if (!StartHostedPage(*made, params)) return nullptr;
    return made;
  }

  std::unique_ptr<TestHttpServer> server;
  std::unique_ptr<QWidget> host;
  std::unique_ptr<CWebBrowserEx> browser;
  RecordingGameWindow game;
  GameDialogCallback external{currentGame};
};

LAUNCHER_WEB_TEST_MAIN(ProvenanceTest)
#include "ProvenanceTest.moc"
