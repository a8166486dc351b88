// What pages may do in a hosted browser: which frames drive window.external, completion of and
// calls into sub-frames (another site included), new windows, script dialogs, foreign schemes,
// permissions, and dead renderers. Downloads are DownloadTest.cpp's; the page's full screen is
// the game window's (tests/gui/windows/game/FrameTest.cpp).
#include <signal.h>

#include <QFile>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <deque>
#include <functional>
#include <memory>

#include "WebTestSupport.h"
#include "core/platform/MessageBox.h"
#include "core/platform/SaveDialog.h"
#include "skin/SkinButton.h"
#include "skin/UrlOpener.h"
#include "web/ClientCall.h"
#include "web/WebBrowserEx.h"
#include "web/WebPage.h"
#include "web/WebProfile.h"
#include "web/WebUIController.h"

namespace {

// This path fragment serves both as the game frame's path on the server and as the trusted-frame
// marker passed to the browser.
const char kGameMarker[] = "/play/game";

// Each frame closes the client as soon as it has loaded; the top page names itself only.
const char kCallerFrame[] = R"HTML(<!DOCTYPE html><html><body><script>
function probe(a, b) { return location.host + ':' + a + ',' + b; }
function thrower() { throw new Error('boom'); }
window.addEventListener('load', function () {
  if (location.search.indexOf('forge') >= 0) {
    var relay = {};
    relay.__launcherRelay = {s: 'guess', k: 'calls', href: 'http:\/\/127.0.0.1/play/game',
                             c: [{n: 'JsCallClient', a: [{t: 's', v: '1'}, {t: 's', v: 'forged'}]}]};
    window.top.postMessage(relay, '*');
    // Told it is not trusted, the frame sees the methods as unknown ones.
    var tries = 0;
    var timer = setInterval(function () {
      try { window.external.Is360Game(); } catch (e) {
        clearInterval(timer);
        window.top.postMessage('refused:' + e.name, '*');
      }
      if (++tries > 400) clearInterval(timer);
    }, 50);
  }
  // A frame told first that it is not trusted throws here; otherwise the program refuses the call.
  try {
    window.external.JsCallClient('1', location.pathname);
    window.top.postMessage('called:' + location.host + location.pathname, '*');
  } catch (e) {
    window.top.postMessage('threw:' + location.host + location.pathname, '*');
  }
});
</script></body></html>)HTML";

}  // namespace

// Tests share one server, one host window titled with the game's name and a PATH whose xdg-open
// writes its arguments to a log. init and cleanup give each test a fresh game recorder and no
// leftover pop-ups.
class PagePolicyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The desktop's opener is a logging stand-in first on PATH.
    QVERIFY(bin.isValid());
    // xdg-open appends its arguments as one line to opened.log, so the tests can read from that
    // file exactly what the desktop was asked to open.
    openLog = bin.filePath(QStringLiteral("opened.log"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(openLog).toUtf8());
    opener.close();
    // The owner-execute bit is needed for the shell to run the script found on PATH.
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Prepending the temporary directory makes this xdg-open the first one found.
    qputenv("PATH", bin.path().toUtf8() + ":" + qgetenv("PATH"));

    server = std::make_unique<TestHttpServer>();
    // The game and advertisement frames are addressed under "localhost", unlike the portal and
    // /same/frame, which use the default address. "?forge" makes the caller frame send a forged
    // relay before its own call.
    const std::string game = server->Url(std::string(kGameMarker) + "/frame", "localhost");
    const std::string ad = server->Url("/ad/frame?forge", "localhost");
    const std::string same = server->Url("/same/frame");
    // Only string messages are recorded: "refused:..." goes to adOutcome and any other string is
    // appended to reports. The forged relay is an object and passes through unrecorded.
    server->Page("/portal",
                 "<!DOCTYPE html><html><head><title>portal</title></head><body><script>"
                 "addEventListener('message', function (e) {"
                 "  if (typeof e.data !== 'string') return;"
                 "  if (e.data.indexOf('refused:') === 0) window.adOutcome = e.data;"
                 "  else (window.reports = window.reports || []).push(e.data); });</script>"
                 "<iframe src='" +
                     ad + "'></iframe><iframe src='" + same + "'></iframe><iframe src='" + game +
                     "'></iframe></body></html>");
    // All three paths serve the same caller frame, which tells them apart only by its own
    // location.
    server->Page(std::string(kGameMarker) + "/frame", kCallerFrame);
    server->Page("/ad/frame", kCallerFrame);
    server->Page("/same/frame", kCallerFrame);

    // The cookie lets the tests check that pop-ups share the session. beats grows every 50 ms
    // while the page's script still runs. A click on the pad calls whatever onPlayerClick the test
    // installed, so an action can run under the player's gesture.
    server->Page("/opener", R"HTML(<!DOCTYPE html><html><body style="margin:0">
<div id="pad" style="width:640px;height:300px"></div>
<a id="blank" target="_blank" href="/popup?link">recharge</a>
<script>document.cookie = 'session=player7; path=/';
window.beats = 0;
setInterval(function () { ++window.beats; }, 50);
document.getElementById('pad').addEventListener('click', function () {
  if (window.onPlayerClick) window.onPlayerClick();
});</script></body></html>)HTML");
    server->Page(
        "/popup",
        "<!DOCTYPE html><html><head><title>充值中心</title></head><body>pay</body></html>");

    // Each dialog blocks the script, so window.after is set only after every box has been
    // answered.
    server->Page("/ask", R"HTML(<!DOCTYPE html><html><head><title>商城</title></head><body><script>
alert('hello');
window.confirmed = confirm('buy?');
window.refused = confirm('again?');
window.prompted = prompt('name?', 'x');
window.after = true;
</script></body></html>)HTML");
    // Twelve alerts in a row, enough to bring up the offer to stop them twice.
    server->Page("/loop",
                 "<!DOCTYPE html><html><head><title>loop</title></head><body><script>"
                 "for (var i = 0; i < 12; ++i) alert('spam ' + i); window.done = true;"
                 "</script></body></html>");

    // Ordinary literals: the meta-object compiler reads "//" inside raw strings as a comment.
    server->Page("/schemes",
                 "<!DOCTYPE html><html><body style='margin:0'>"
                 "<a href='launchertest://click' onclick='window.clicked = true'"
                 " style='display:block;width:400px;height:200px'>click</a>"
                 "<iframe src='/navfile'></iframe><iframe src='/navmail'></iframe>"
                 "<iframe src='launchertest://frame'></iframe></body></html>");
    // The frames navigate themselves to schemes outside http, with no click involved.
    server->Page(
        "/navfile",
        "<html><body><script>location.href = 'file:///etc/hostname';</script></body></html>");
    server->Page("/navmail",
                 "<html><body><script>location.href = 'mailto:player@example.com';"
                 "setTimeout(function () { location.href = 'smb://host/share'; }, 10);"
                 "</script></body></html>");

    // Each request writes its outcome under its own key, so the test waits until all four keys
    // exist.
    server->Page("/permissions", R"HTML(<!DOCTYPE html><html><body><script>
window.results = {};
function note(name) { return function (v) { window.results[name] = v; }; }
navigator.geolocation.getCurrentPosition(function () { note('geo')('granted'); },
                                         function (e) { note('geo')('error ' + e.code); });
Notification.requestPermission().then(note('notify'));
navigator.mediaDevices.getUserMedia({video: true, audio: true})
    .then(function () { note('camera')('granted'); }, function (e) { note('camera')(e.name); });
navigator.mediaDevices.getDisplayMedia({video: true})
    .then(function () { note('screen')('granted'); }, function (e) { note('screen')(e.name); });
</script></body></html>)HTML");
    server->Page("/plain", "<html><body>plain</body></html>");

    // The host's title becomes the caption of the program's own boxes, as the dead-renderer test
    // checks.
    host = ShownHost(QStringLiteral("游戏"));
    QVERIFY(host != nullptr);
  }

  void init() {
    // A fresh recorder for each test keeps the call counts from earlier tests out.
    game = RecordingGameWindow();
    currentGame.game = &game;
  }

  void cleanup() {
    currentGame.game = nullptr;
    // Closing the pop-ups here keeps later counts of Popups() from starting above zero.
    ClosePopups();
  }

  void cleanupTestCase() {
    host.reset();
    server.reset();
  }

  void onlyTrustedFramesDriveTheBridge() {
    auto browser = Start("/portal", {kGameMarker});
    QObject* bridge = Bridge(browser.get());
    QSignalSpy refused(bridge, SIGNAL(callsRefused(QString)));
    // adOutcome is set only after Is360Game has thrown in the advertising frame. A TypeError shows
    // that the method is missing once the frame has been refused.
    QTRY_COMPARE_WITH_TIMEOUT(
        EvalJs(browser->view()->page(), "String(window.adOutcome)").toString(),
        QStringLiteral("refused:TypeError"), 20000);
    QVERIFY(RefusedOrThrew(browser.get(), refused, "/ad/frame"));
    QTRY_COMPARE_WITH_TIMEOUT(game.calls.size(), std::size_t{2}, 20000);
    QStringList callers;
    for (const auto& call : game.calls) callers << QString::fromStdString(call.args.at(1).text);
    callers.sort();
    // The game frame is let in by its marker and /same/frame by being on the portal's own host, so
    // exactly these two call through. They arrive in any order, hence the sort.
    QCOMPARE(callers, (QStringList{QString(kGameMarker) + "/frame", "/same/frame"}));
    // The advertising frame's forged relay (no secret) was dropped before its real call arrived.
    for (const auto& call : game.calls) QVERIFY(call.args.at(1).text != "forged");
  }

  void withoutMarkersOnlyTheTopSiteIsTrusted() {
    // With this marker list the localhost game frame is refused like the advertisement, and only
    // the frame on the portal's own host calls through.
    auto browser = Start("/portal", {""});
    QObject* bridge = Bridge(browser.get());
    QSignalSpy refused(bridge, SIGNAL(callsRefused(QString)));
    QTRY_COMPARE_WITH_TIMEOUT(
        EvalJs(browser->view()->page(), "String(window.adOutcome)").toString(),
        QStringLiteral("refused:TypeError"), 20000);
    QVERIFY(RefusedOrThrew(browser.get(), refused, "/ad/frame"));
    QVERIFY(RefusedOrThrew(browser.get(), refused, std::string(kGameMarker) + "/frame"));
    QTRY_COMPARE_WITH_TIMEOUT(game.calls.size(), std::size_t{1}, 20000);
    QCOMPARE(QString::fromStdString(game.calls[0].args.at(1).text), QStringLiteral("/same/frame"));
  }

  void everyFrameCompletesAndTakesScriptCalls() {
    // The browser is put together by hand here rather than through StartHostedPage, so only an
    // external, the markers and the UI controller are set.
    auto browser = std::make_unique<CWebBrowserEx>();
    QVERIFY(browser->Create(170, QRect(0, 0, 640, 480), host.get()));
    browser->SetExternal(&external);
    browser->SetTrustedFrameMarkers({kGameMarker});
    browser->ConnectUiController();
    QSignalSpy complete(browser.get(), &CWebBrowser::DocumentComplete);
    browser->Navigate(server->Url("/portal"));
    // At least four events are expected: the portal plus its three frames. Argument 0 is the
    // address, 1 tells whether the document is the top one and 2 is the frame's document.
    QTRY_VERIFY_WITH_TIMEOUT(complete.size() >= 4, 20000);
    CWebPageDocument* gameFrame = nullptr;
    QStringList addresses;
    for (const QList<QVariant>& event : complete) {
      const QString url = event.at(0).toString();
      addresses << url;
      if (!event.at(1).toBool() && url.contains(kGameMarker))
        gameFrame = event.at(2).value<CWebPageDocument*>();
      if (event.at(1).toBool()) QCOMPARE(url, QString::fromStdString(server->Url("/portal")));
    }
    QVERIFY2(gameFrame != nullptr, qPrintable(addresses.join(' ')));
    // Each of the other two frames completes exactly once, even the one of another site.
    QVERIFY(addresses.filter("/ad/frame").size() == 1 &&
            addresses.filter("/same/frame").size() == 1);

    CWebPage page;
    QVERIFY(page.AttachDocument(gameFrame));
    std::vector<ScriptOutcome> outcomes;
    auto record = [&outcomes](const ScriptOutcome& outcome) { outcomes.push_back(outcome); };
    // The expected "x,y" shows that the argument string is split at its commas and its empty
    // pieces are dropped, so a is "x" and b is "y".
    QVERIFY(page.CallScript("probe", ",x,,y,", record));
    QVERIFY(page.CallScript("missingFunction", nullptr, record));
    QVERIFY(page.CallScript("thrower", nullptr, record));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), std::size_t{3}, 20000);
    QVERIFY(outcomes[0].ok);
    QCOMPARE(outcomes[0].value.toString(),
             QStringLiteral("localhost:%1:x,y")
                 .arg(QUrl(QString::fromStdString(server->Url("/"))).port()));
    // A missing function is reported as missing rather than as a failure, and the page's last
    // error starts with the JSCall prefix.
    QVERIFY(outcomes[1].missing);
    QVERIFY(QString::fromStdString(page.GetLastError()).startsWith("JSCall Error:\n"));
    QVERIFY(!outcomes[2].ok && outcomes[2].error.contains("boom"));
  }

  void newWindowsShareTheProfileAndCloseThemselves() {
    auto browser = Start("/opener", {});
    QWebEnginePage* page = browser->view()->page();
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(page, "document.cookie").toString().contains("session=player7"),
                             20000);

    // Without the player's gesture a page opens nothing.
    EvalJs(page, "window.open('/popup?script'); 1");
    EvalJs(page, "window.onPlayerClick = function () { window.open('/popup?script'); }; 1");
    QCOMPARE(Popups().size(), std::size_t{0});
    QVERIFY(ClickPageUntil(browser.get(), QPoint(100, 100), [] { return Popups().size() == 1; }));
    // A QPointer turns null once window.close() has destroyed the pop-up.
    QPointer<CPopupWindow> scripted = Popups().front();
    QTRY_COMPARE_WITH_TIMEOUT(scripted->windowTitle(), QStringLiteral("充值中心"), 20000);
    QVERIFY(scripted->isVisible());
    QVERIFY(!(scripted->windowFlags() & Qt::FramelessWindowHint));
    QWebEnginePage* popupPage = scripted->controller();
    QVERIFY(EvalJs(popupPage, "document.cookie").toString().contains("session=player7"));
    // The pop-up gets an empty window.external: the client's methods stay with the hosted page.
    QCOMPARE(EvalJs(popupPage, "Object.keys(window.external).length").toInt(), 0);
    QCOMPARE(scripted->controller()->profile(), LauncherProfile());
    EvalJs(popupPage, "window.close(); 1");
    QTRY_VERIFY_WITH_TIMEOUT(scripted.isNull(), 20000);

    EvalJs(page, "document.getElementById('blank').click(); 1");
    // The link is clicked from script first, which opens nothing, then from the player's click,
    // which opens the link's query in a pop-up.
    EvalJs(page,
           "window.onPlayerClick = function () { document.getElementById('blank').click(); }; 1");
    QCOMPARE(Popups().size(), std::size_t{0});
    QVERIFY(ClickPageUntil(browser.get(), QPoint(100, 100), [] { return Popups().size() == 1; }));
    QTRY_VERIFY_WITH_TIMEOUT(Popups().front()->controller()->url().query() == QLatin1String("link"),
                             20000);
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(Popups().front()->controller(), "document.cookie")
                                 .toString()
                                 .contains("session=player7"),
                             20000);
    ClosePopups();

    // A page cannot flood the desktop with windows, and goes on running after trying.
    EvalJs(page,
           "window.onPlayerClick = function () {"
           "  for (var i = 0; i < 500; ++i) window.open('/popup?n=' + i); }; 1");
    QElapsedTimer clock;
    clock.start();
    // One click asks for 500 windows, and the count stops at the cap. The three extra clicks below
    // then show that it stays there.
    QVERIFY(ClickPageUntil(
        browser.get(), QPoint(100, 100),
        [] { return Popups().size() == pagerules::kMaxPopupWindows; }, 90000));
    for (int click = 0; click < 3; ++click) ClickPage(browser.get());
    qInfo() << "five windows after" << clock.elapsed() << "ms";
    QCOMPARE(CPopupWindow::OpenCount(), static_cast<int>(pagerules::kMaxPopupWindows));
    // beats still rising after the flood shows that the opener's script was not stalled.
    const int beats = EvalJs(page, "window.beats").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(page, "window.beats").toInt() > beats + 5, 20000);
    // The same window's targets navigate as usual.
    EvalJs(page, "location.href = '/popup?same'; 1");
    QTRY_COMPARE_WITH_TIMEOUT(page->url().query(), QStringLiteral("same"), 20000);
    QCOMPARE(Popups().size(), pagerules::kMaxPopupWindows);
  }

  void scriptDialogsAreTheProgramsMessageBoxes() {
    // Answers in order: hello Ok, buy? Ok (true), again? Cancel (false), the offer to stop Cancel
    // (declined), and name? Ok with the input "Lily".
    MessageAnswers boxes;
    // The fourth question within ten seconds first offers to stop the page's dialogs: declined.
    boxes.answers = {platform::MessageBoxResult::Ok, platform::MessageBoxResult::Ok,
                     platform::MessageBoxResult::Cancel, platform::MessageBoxResult::Cancel,
                     platform::MessageBoxResult::Ok};
    boxes.inputs = {"Lily"};
    auto browser = Start("/ask", {});
    // Even with Silent set, the script dialogs still become the program's boxes, as the count of
    // five shows.
    browser->put_Silent(true);
    QWebEnginePage* page = browser->view()->page();
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(page, "window.after === true").toBool(), 20000);
    QStringList texts = boxes.Texts();
    QCOMPARE(texts.size(), 5);
    // The offer is removed at its place, fourth, so the rest can be compared with the page's own
    // texts in order.
    QVERIFY(texts.takeAt(3).contains(QStringLiteral("阻止")));
    QCOMPARE(texts, (QStringList{"hello", "buy?", "again?", "name?"}));
    for (const auto& request : boxes.seen) {
      QCOMPARE(QString::fromStdString(request.caption), QStringLiteral("商城"));
      // Every box takes the page's title as its caption and the host window as its owner.
      QCOMPARE(static_cast<QWidget*>(request.owner), host.get());
    }
    QVERIFY(boxes.seen[0].buttons == platform::MessageBoxButtons::Ok);
    QVERIFY(boxes.seen[1].buttons == platform::MessageBoxButtons::OkCancel);
    QVERIFY(boxes.seen[4].input != nullptr);
    QCOMPARE(EvalJs(page, "window.confirmed").toBool(), true);
    QCOMPARE(EvalJs(page, "window.refused").toBool(), false);
    QCOMPARE(EvalJs(page, "window.prompted").toString(), QStringLiteral("Lily"));
  }

  void aFloodOfDialogsCanBeStopped() {
    // Twelve alerts give only eight boxes: after the second offer is taken with Ok, the remaining
    // alerts are dropped and the script still finishes.
    MessageAnswers boxes;
    // Three alerts, the offer to stop (declined), three more, the offer again (taken).
    boxes.answers = {platform::MessageBoxResult::Ok, platform::MessageBoxResult::Ok,
                     platform::MessageBoxResult::Ok, platform::MessageBoxResult::Cancel,
                     platform::MessageBoxResult::Ok, platform::MessageBoxResult::Ok,
                     platform::MessageBoxResult::Ok, platform::MessageBoxResult::Ok};
    auto browser = Start("/loop", {});
    QWebEnginePage* page = browser->view()->page();
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(page, "window.done === true").toBool(), 20000);
    const QStringList texts = boxes.Texts();
    QCOMPARE(texts.size(), 8);
    QCOMPARE(texts.mid(0, 3), (QStringList{"spam 0", "spam 1", "spam 2"}));
    QVERIFY(texts[3].contains(QStringLiteral("阻止")));
    QVERIFY(boxes.seen[3].buttons == platform::MessageBoxButtons::OkCancel);
    QCOMPARE(texts.mid(4, 3), (QStringList{"spam 3", "spam 4", "spam 5"}));
    QCOMPARE(texts[7], texts[3]);
    // A new document may ask again.
    boxes.answers = {platform::MessageBoxResult::Ok, platform::MessageBoxResult::Ok,
                     platform::MessageBoxResult::Ok, platform::MessageBoxResult::Cancel};
    browser->Navigate(server->Url("/ask"));
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(page, "window.after === true").toBool(), 20000);
    QCOMPARE(boxes.Texts().mid(8, 3), (QStringList{"hello", "buy?", "again?"}));
  }

  // The log is removed first, so at the end it holds only what this test caused to be opened.
  void foreignSchemesAreNeverHandedToTheDesktop() {
    QFile::remove(openLog);
    auto browser = Start("/schemes", {});
    QWebEnginePage* page = browser->view()->page();
    // The player's own click on a link to another program's scheme.
    QWidget* input = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((input = browser->view()->focusProxy()) != nullptr, 20000);
    bool clicked = false;
    // Up to 20 clicks, each given a second to be seen, because the view may not take input
    // straight away.
    for (int attempt = 0; attempt < 20 && !clicked; ++attempt) {
      QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
      clicked =
          QTest::qWaitFor([&] { return EvalJs(page, "window.clicked === true").toBool(); }, 1000);
    }
    QVERIFY(clicked);
    EvalJs(page, "location.href = 'launchertest://script'; 1");
    // The frames have tried theirs once the page has loaded them.
    QTRY_VERIFY_WITH_TIMEOUT(server->Hits("/navmail") == 1 && server->Hits("/navfile") == 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page, "document.readyState").toString(),
                              QStringLiteral("complete"), 20000);

    // A page's run-time link stays http/https; an operator's program scheme opens.
    QVERIFY(!skin::OpenUrl("launchertest://page", skin::LinkOrigin::Page));
    QVERIFY(!skin::OpenUrl("file:///etc/hostname", skin::LinkOrigin::Package));
    auto* button = new CxSkinButton();
    QVERIFY(button->Create("", 0x50000000u, QRect(660, 20, 80, 30), host.get(), 201));
    button->SetLink("launchertest://operator/room");
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    delete button;
    const auto opened = [this] {
      QFile log(openLog);
      return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(opened().contains(QStringLiteral("operator")), 20000);
    // The log holds exactly the operator's link, so the page's click, its script and its frames
    // opened nothing.
    QCOMPARE(opened(), QStringLiteral("launchertest://operator/room"));
    QCOMPARE(page->url().path(), QStringLiteral("/schemes"));
  }

  // Started as a game page, the same links behave differently: only the player's click brings a
  // question. The first answer, Cancel, opens nothing; the second, Ok, opens the link.
  void aPlayersClickOnAnotherProgramsLinkAsksFirst() {
    QFile::remove(openLog);
    MessageAnswers boxes;
    boxes.answers = {platform::MessageBoxResult::Cancel, platform::MessageBoxResult::Ok};
    // The earlier test already loaded these frames, so the server's counts are taken here as a
    // baseline.
    const int mails = server->Hits("/navmail");
    const int files = server->Hits("/navfile");
    auto browser = Start("/schemes", {}, true);
    QWebEnginePage* page = browser->view()->page();
    // The frames' scripts try theirs by themselves: never a question.
    QTRY_VERIFY_WITH_TIMEOUT(
        server->Hits("/navmail") == mails + 1 && server->Hits("/navfile") == files + 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page, "document.readyState").toString(),
                              QStringLiteral("complete"), 20000);
    EvalJs(page, "location.href = 'launchertest://script'; 1");
    QVERIFY(boxes.seen.empty());
    const auto opened = [this] {
      QFile log(openLog);
      return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
    };
    // The player's click asks, naming the program's scheme; 取消 opens nothing, 打开 opens it.
    QVERIFY(ClickPageUntil(browser.get(), QPoint(50, 50), [&] { return boxes.seen.size() == 1; }));
    QCOMPARE(QString::fromStdString(boxes.seen[0].text),
             QStringLiteral("要打开外部程序 launchertest 吗？"));
    QCOMPARE(QString::fromStdString(boxes.seen[0].okText), QStringLiteral("打开"));
    QCOMPARE(QString::fromStdString(boxes.seen[0].cancelText), QStringLiteral("取消"));
    QVERIFY(ClickPageUntil(browser.get(), QPoint(50, 50), [&] { return boxes.seen.size() == 2; }));
    // Only the clicked link reaches the opener, after the second question is answered with Ok.
    QTRY_COMPARE_WITH_TIMEOUT(opened(), QStringLiteral("launchertest://click"), 20000);
    QCOMPARE(page->url().path(), QStringLiteral("/schemes"));
  }

  void permissionsAreDeniedAtOnce() {
    auto browser = Start("/permissions", {});
    QWebEnginePage* page = browser->view()->page();
    // All four requests must be answered, denied, without the player being asked; waiting for the
    // four keys shows that none is left pending.
    QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page,
                                     "['geo','notify','camera','screen'].filter(function (k) { "
                                     "return k in results; }).length")
                                  .toInt(),
                              4, 20000);
    const QVariantMap results = EvalJs(page, "results").toMap();
    QCOMPARE(results.value("notify").toString(), QStringLiteral("denied"));
    for (const char* key : {"geo", "camera", "screen"})
      QVERIFY2(results.value(key).toString() != QLatin1String("granted"), qPrintable(key));
    QCOMPARE(EvalJs(page, "Notification.permission").toString(), QStringLiteral("denied"));
  }

  void deadRenderersReloadUntilTheyDieTooOften() {
    MessageAnswers boxes;
    auto browser = Start("/plain", {});
    // Each reload after a death comes in a fresh engine page.
    const auto page = [&] { return browser->view()->page(); };
    QSignalSpy complete(browser.get(), &CWebBrowser::DocumentComplete);
    QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 20000);
    // Three deaths are each followed by a silent reload of /plain in a new process with another
    // pid.
    for (int death = 1; death <= 3; ++death) {
      complete.clear();
      const qint64 pid = page()->renderProcessPid();
      QVERIFY(pid > 0);
      QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
      QVERIFY2(complete.wait(30000),
               qPrintable(QStringLiteral("no reload after death %1").arg(death)));
      QCOMPARE(complete.last().at(0).toString(), QString::fromStdString(server->Url("/plain")));
      QTRY_VERIFY_WITH_TIMEOUT(page()->renderProcessPid() > 0 && page()->renderProcessPid() != pid,
                               20000);
      QVERIFY(boxes.seen.empty());
    }
    complete.clear();
    // The fourth death brings a box with the host's title instead of a reload, and no load follows
    // it.
    QCOMPARE(::kill(static_cast<pid_t>(page()->renderProcessPid()), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), std::size_t{1}, 30000);
    QCOMPARE(QString::fromStdString(boxes.seen[0].caption), QStringLiteral("游戏"));
    QVERIFY(QString::fromStdString(boxes.seen[0].text).contains(QStringLiteral("停止重新加载")));
    QVERIFY(!page()->isLoading());
    QVERIFY(complete.isEmpty());
  }

 private:
  // The frame of another site at `path` called the client on load and got nothing: the program
  // refused its call, or (told first that it is not trusted) the call threw in the page.
  bool RefusedOrThrew(CWebBrowser* browser, const QSignalSpy& refused, const std::string& path) {
    // The refusal signal is matched by the frame's address as a prefix. The frame's own report is
    // matched by "threw:" plus the host and port and the path, which is what the caller frame
    // posts.
    const QString address = QString::fromStdString(server->Url(path, "localhost"));
    const QString threw = "threw:" + QUrl(address).authority() + QUrl(address).path();
    return QTest::qWaitFor(
        [&] {
          for (const QList<QVariant>& call : refused)
            if (call.at(0).toString().startsWith(address)) return true;
          return EvalJs(browser->view()->page(), "(window.reports || []).join(' ')")
              .toString()
              .contains(threw);
        },
        20000);
  }

  // gamePage defaults to false; only the test of the player's click on an outside link starts a
  // game page.
  std::unique_ptr<CWebBrowserEx> Start(const std::string& path,
                                       const std::vector<std::string>& markers,
                                       bool gamePage = false) {
    auto browser = std::make_unique<CWebBrowserEx>();
    HostedPageParams params;
    params.gamePage = gamePage;
    params.controlId = 170;
    params.rect = QRect(0, 0, 640, 480);
    params.parent = host.get();
    params.external = &external;
    params.trustedFrameMarkers = markers;
    params.address = server->Url(path);
    if (!StartHostedPage(*browser, params)) return nullptr;
    return browser;
  }

  // This is the object registered on the page's web channel under the bridge name, which the tests
  // spy on for callsRefused.
  static QObject* Bridge(CWebBrowserEx* browser) {
    return browser->view()->page()->webChannel()->registeredObjects().value(
        bridgenames::kBridgeObject);
  }

  // The temporary directory holding xdg-open and its log lives as long as the test object.
  QTemporaryDir bin;
  QString openLog;
  std::unique_ptr<TestHttpServer> server;
  std::unique_ptr<QWidget> host;
  RecordingGameWindow game;
  GameDialogCallback external{currentGame};
};

LAUNCHER_WEB_TEST_MAIN(PagePolicyTest)
#include "PagePolicyTest.moc"
