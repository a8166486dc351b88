// The launcher pair against the demo site: buttons and browsers from the link records, the
// game-address hand-over, the QQ login look-alikes, keys, minimise and the close question.
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QUrl>
#include <QWebEngineView>
#include <memory>

#include "LauncherTestSupport.h"
#include "WebTestSupport.h"
#include "core/launcher/LauncherRules.h"
#include "core/platform/CodePage.h"
#include "core/platform/Paths.h"
#include "skin/PackageImage.h"
#include "skin/SkinButton.h"
#include "skin/UrlOpener.h"
#include "web/WebBrowserEx.h"
#include "windows/launcher/LauncherStandardDlg.h"
#include "windows/launcher/LauncherTranslucentDlg.h"

namespace {
// Wait limit in milliseconds for page loads and navigations, given to every QTRY_..._WITH_TIMEOUT
// and qWaitFor below; 30000 ms is thirty seconds.
constexpr int kPageTimeout = 30000;

std::string Encoded(const std::string& address) {
  return QUrl::toPercentEncoding(QString::fromStdString(address)).toStdString();
}

// A login page with an account field, an advertisement that moves a frame of its own to an
// address with the game header every 0.7 s, and the page's own server link.
const char kLoginWithAd[] =
    R"HTML(<!DOCTYPE html><html><body style="margin:0;background:#1b1b24;color:#ccc">
<input id="account" style="position:absolute;left:0;top:0;width:200px;height:30px">
<iframe src="AD" style="position:absolute;left:0;top:60px;width:200px;height:100px;border:0"></iframe>
<div id="enter" style="position:absolute;left:220px;top:0;width:120px;height:60px;background:#345"
     onclick="location.href = '/game/enter?serverid=1'">进入游戏</div>
<script>window.ticks = 0; addEventListener('message', function (e) { if (e.data === 'tick') ++window.ticks; });</script>
</body></html>)HTML";

// The advertisement: every 700 ms it points its inner frame at a new /ads/inner address whose
// query names /game/enter, and posts 'tick' to the top page, where kLoginWithAd counts it in
// window.ticks. The test reads that count to know how many moves have happened.
const char kReloadingAd[] = R"HTML(<!DOCTYPE html><html><body style="margin:0;background:#333">
<iframe id="inner" src="about:blank" style="border:0;width:200px;height:100px"></iframe><script>
var n = 0;
setInterval(function () {
  document.getElementById('inner').src = '/ads/inner?to=/game/enter&n=' + (++n);
  window.top.postMessage('tick', '*');
}, 700);
</script></body></html>)HTML";

// A login page with a third-party login frame that leads to the game on the player's click.
const char kLoginWithQqFrame[] =
    R"HTML(<!DOCTYPE html><html><body style="margin:0;background:#10141c">
<iframe src="QQ" style="position:absolute;left:0;top:0;width:300px;height:150px;border:0"></iframe></body></html>)HTML";

// The third-party frame's page; GAME is replaced with the game address before it is served, so the
// click moves this frame, not the top page, to the game.
const char kQqFrame[] = R"HTML(<!DOCTYPE html><html><body style="margin:0">
<div style="width:300px;height:150px;background:#2a5" onclick="location.href = 'GAME'">授权并登录</div>
</body></html>)HTML";

}  // namespace

// One demo site, started in initTestCase, serves every case. Each case opens the launcher pair
// through frame, and cleanup closes it. MessageRecorder is made anew in init, so each case's
// message boxes start from none.
class LauncherTest : public QObject {
  Q_OBJECT

  DemoSiteProcess site;
  // Where the demo site writes its request log; set in initTestCase and read by SiteLog to learn
  // which paths were fetched.
  QString logPath;
  QTemporaryDir siteDir;
  LauncherRun frame;  // the launcher pair, opened from its package as start-up does
  // Message boxes asked during a case land in seen, and answers scripts the replies; init replaces
  // it before each case and cleanup drops it.
  std::unique_ptr<MessageRecorder> messages;

  // Builds the global settings lines: title and close message converted from UTF-8 to the system
  // code page, and gameheader as given, which may be empty (see
  // emptyGameHeaderTakesTheFirstNavigation). The cases then expect the UTF-8 title back on both
  // windows.
  std::string Global(const std::string& gameheader) {
    return "title=" + codepage::Utf8ToSystem("演示登录") + "\ngameheader=" + gameheader +
           "\ncloseMsg=" + codepage::Utf8ToSystem("确定要退出吗?") + "\n";
  }

  // The standard dialog inside the frame; most checks go through it rather than the outer frame.
  CLauncherStandardDlg* Inner() { return frame->GetStandardDialog(); }

  // Returns the whole log, or an empty string when the file cannot be opened; callers search it
  // for JSON fields such as "path":"/login".
  QString SiteLog() {
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
  }

  // A package whose single browser opens address, under the global settings built above.
  FixturePackage LoginPackage(const std::string& gameheader, const std::string& address) {
    return LoginPagePackage(Global(gameheader), address);
  }

 private slots:
  // Runs once for all cases; without a built demo site the whole run fails here.
  void initTestCase() {
    logPath = siteDir.path() + "/site.log";
    QVERIFY2(DemoSiteProcess::Built(),
             "LAUNCHER_DEMO_SITE names no demo site (the tests run through ctest)");
    QVERIFY2(site.Start({"--log", logPath}), "the demo site did not start");
  }

  void init() { messages = std::make_unique<MessageRecorder>(); }

  // Closes the launcher pair first, then releases the recorder.
  void cleanup() {
    frame.Close();
    messages.reset();
  }

  // The package's single browser gets control id 150 and the object name "control150", and the
  // case waits for the size and position the package gives it.
  void loginPageShowsOnlyWhenARealPageCompletes() {
    QVERIFY(frame.Start(LoginPackage("/game/enter", site.Url("/login"))));
    QCOMPARE(Inner()->GetBrowsers().size(), std::size_t{1});
    CWebBrowserEx* browser = Inner()->GetBrowsers()[0];
    QCOMPARE(browser->controlId(), 150);
    QCOMPARE(Inner()->findChild<CWebBrowserEx*>("control150"), browser);
    QCOMPARE(frame->windowTitle(), QString::fromUtf8("演示登录"));
    QCOMPARE(Inner()->windowTitle(), QString::fromUtf8("演示登录"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->size(), QSize(360, 220), kPageTimeout);
    QCOMPARE(browser->pos(), QPoint(20, 40));
    QVERIFY(browser->isVisible());
    QVERIFY(frame->isVisible());
    QVERIFY(Inner()->GetGameUrl().empty());

    // Blank and "javacript" completions leave the browsers as they are; a real page shows them.
    browser->put_Width(0);
    browser->put_Height(0);
    // about:blank and an address containing "javacript" count as no real page, so the size stays
    // 0x0.
    Inner()->OnDocumentComplete("about:blank");
    Inner()->OnDocumentComplete("http://127.0.0.1/javacript.html");
    QCOMPARE(browser->size(), QSize(0, 0));
    // /news is a real page: the browser takes its 360x220 again.
    Inner()->OnDocumentComplete(QString::fromStdString(site.Url("/news")));
    QCOMPARE(browser->size(), QSize(360, 220));
  }

  void theLoginPageIsInTheShapeAndTheShapeFollowsOnlyChanges() {
    QVERIFY(frame.Start(LoginPackage("/game/enter", site.Url("/login"))));
    CWebBrowserEx* browser = Inner()->GetBrowsers()[0];
    QTRY_COMPARE_WITH_TIMEOUT(browser->size(), QSize(360, 220), kPageTimeout);
    // Probe points in the left and right halves of the 360-pixel-wide page: x 60 and x 300, both
    // at y 110.
    const QRect page = browser->geometry();
    const QPoint left = page.topLeft() + QPoint(60, 110);
    const QPoint right = page.topLeft() + QPoint(300, 110);
    // The dark page shows and takes the mouse wherever it is not black.
    QTRY_VERIFY_WITH_TIMEOUT(Inner()->mask().contains(left) && Inner()->mask().contains(right),
                             kPageTimeout);
    // At rest the shape is not worked out again: once the page has settled there are intervals of
    // two seconds without a rebuild, which a periodic rebuild would never leave. (A busy machine
    // may still deliver the page's last paints late, so the first interval need not be quiet.)
    QTRY_VERIFY_WITH_TIMEOUT(!browser->view()->page()->isLoading(), kPageTimeout);
    // Up to ten two-second intervals, twenty seconds at most; the loop stops at the first interval
    // in which ShapeUpdates does not change.
    bool quiet = false;
    for (int interval = 0; interval < 10 && !quiet; ++interval) {
      const int updates = Inner()->ShapeUpdates();
      QTest::qWait(2000);
      quiet = Inner()->ShapeUpdates() == updates;
    }
    QVERIFY(quiet);
    // Black the page then shows is the frame's: the shape follows the page's change.
    browser->view()->page()->runJavaScript(QStringLiteral(
        "document.body.insertAdjacentHTML('beforeend', '<div style=\"position:fixed;left:0;top:0;"
        "width:50%;height:100%;background:#000;z-index:9\"></div>'); 1"));
    // The black half spans x 0 to 180 of the page, so the left probe at x 60 leaves the mask while
    // the right one at x 300 stays.
    QTRY_VERIFY_WITH_TIMEOUT(!Inner()->mask().contains(left), kPageTimeout);
    QVERIFY(Inner()->mask().contains(right));
  }

  void serverLinkIsTakenCancelledAndBothWindowsClose() {
    // The game address is passed to the demo login page through its auto query, percent-encoded by
    // Encoded.
    const std::string game = site.Url("/game/enter?serverid=3&skey=1003");
    QVERIFY(frame.Start(LoginPackage("/game/enter", site.Url("/login?auto=" + Encoded(game)))));
    // The spy exists before the wait, so a finish during the wait is still counted.
    QSignalSpy frameDone(frame.get(), &QDialog::finished);
    QTRY_VERIFY_WITH_TIMEOUT(!Inner()->GetGameUrl().empty(), kPageTimeout);
    QCOMPARE(Inner()->GetGameUrl(), game);
    QTRY_COMPARE(frameDone.count(), 1);
    QVERIFY(!frame->isVisible());
    QVERIFY(!Inner()->isVisible());
    QCOMPARE(Inner()->result(), int(QDialog::Accepted));
    // The launcher's browser never loaded the game address.
    QVERIFY(SiteLog().contains("\"path\":\"/login\""));
    // Each log line is one request; a line with both /game/enter and 1003 would mean the
    // launcher's browser fetched the game address it should only have handed over.
    for (const QString& line : SiteLog().split('\n'))
      QVERIFY2(!(line.contains("\"path\":\"/game/enter\"") && line.contains("1003")),
               qPrintable(line));
  }

  // The player types into the login page while an advertisement moves its own frame to the game
  // header's address: never taken. The page's own link then is.
  void anAdvertisementMovingWhileThePlayerTypesIsNeverTaken() {
    // A local server for this case only; the advertisement is served under the ads.localhost host
    // name, apart from the login page.
    TestHttpServer pages;
    QString login = QString::fromUtf8(kLoginWithAd);
    // Puts the advertisement's address where kLoginWithAd has its AD placeholder.
    login.replace("AD", QString::fromStdString(pages.Url("/ads/outer", "ads.localhost")));
    pages.Page("/login", login.toStdString());
    pages.Page("/ads/outer", kReloadingAd);
    pages.Page("/ads/inner", "<html><body style='background:#555'>ad</body></html>");
    pages.Page("/game/enter", "<html><body>game</body></html>");
    QVERIFY(frame.Start(LoginPackage("/game/enter", pages.Url("/login"))));
    CWebBrowserEx* browser = Inner()->GetBrowsers().at(0);
    QWebEnginePage* page = browser->view()->page();
    // Waits for the first tick, so the advertisement is moving before the player types.
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(page, "window.ticks").toInt() > 0, kPageTimeout);
    // (100, 15) lies inside the account field (0..200 by 0..30); clicking repeats until that field
    // has focus.
    QVERIFY(ClickPageUntil(browser, QPoint(100, 15), [&] {
      return EvalJs(page, "document.activeElement.id").toString() == "account";
    }));
    // Keys go on through five of the advertisement's moves.
    const int start = EvalJs(page, "window.ticks").toInt();
    int typed = 0;
    while (EvalJs(page, "window.ticks").toInt() < start + 5) {
      QTest::keyClick(browser->view()->focusProxy(), Qt::Key_A);
      ++typed;
      QVERIFY(QTest::qWaitFor([&] { return FieldValue(page, "#account").size() >= typed; },
                              kPageTimeout));
    }
    // The advertisement did reach /ads/inner, whose address names the game header, yet nothing was
    // taken.
    QVERIFY(pages.Hits("/ads/inner") > 0);
    QVERIFY(Inner()->GetGameUrl().empty());
    // Positive control: the login page's own link is taken.
    QVERIFY(
        ClickPageUntil(browser, QPoint(280, 30), [&] { return !Inner()->GetGameUrl().empty(); }));
    QCOMPARE(Inner()->GetGameUrl(), pages.Url("/game/enter?serverid=1"));
  }

  // A third-party login frame of another site leads to the game on the player's click inside it.
  void aLoginFrameOfAnotherSiteHandsOverAfterTheClickInsideIt() {
    TestHttpServer pages;
    // The game sits on one host and the login frame on another, xui.qq.localhost, both apart from
    // the login page.
    const std::string game = pages.Url("/game/enter?serverid=9", "s9.other.localhost");
    QString login = QString::fromUtf8(kLoginWithQqFrame);
    login.replace("QQ", QString::fromStdString(pages.Url("/xlogin", "xui.qq.localhost")));
    pages.Page("/login", login.toStdString());
    pages.Page(
        "/xlogin",
        QString::fromUtf8(kQqFrame).replace("GAME", QString::fromStdString(game)).toStdString());
    QVERIFY(frame.Start(LoginPackage("/game/enter", pages.Url("/login"))));
    CWebBrowserEx* browser = Inner()->GetBrowsers().at(0);
    // Waits until the frame has been fetched before clicking in it.
    QTRY_VERIFY_WITH_TIMEOUT(pages.Hits("/xlogin") > 0, kPageTimeout);
    // (150, 75) is the centre of the 300x150 frame.
    QVERIFY(
        ClickPageUntil(browser, QPoint(150, 75), [&] { return !Inner()->GetGameUrl().empty(); }));
    QCOMPARE(Inner()->GetGameUrl(), game);
  }

  // Each row gives the demo site an autoqq value and the address fragment of the look-alike page
  // it then loads; the taken address must not contain that fragment.
  void qqLoginLookAlikesAreNotTaken_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("page");
    QTest::newRow("oauth login jump") << "1"
                                      << "graph.qq.com/oauth/login_jump";
    QTest::newRow("login frame") << "2"
                                 << "xui.ptlogin2.qq.com/cgi-bin/xlogin";
  }
  void qqLoginLookAlikesAreNotTaken() {
    QFETCH(QString, which);
    QFETCH(QString, page);
    QVERIFY(
        frame.Start(LoginPackage("/game/enter", site.Url("/login?autoqq=" + which.toStdString()))));
    // The QQ page carries the header in its query and loads; its own server link is then taken.
    QTRY_VERIFY_WITH_TIMEOUT(!Inner()->GetGameUrl().empty(), kPageTimeout);
    const QString taken = QString::fromStdString(Inner()->GetGameUrl());
    QVERIFY2(!taken.contains(page), qPrintable(taken));
    QVERIFY2(taken.contains("/game/enter"), qPrintable(taken));
    // The look-alike was indeed fetched, so its not being taken is a real result.
    QVERIFY(SiteLog().contains(page));
    QTRY_VERIFY(!frame->isVisible());
  }

  // With an empty game header, the first navigation is taken as the game address.
  void emptyGameHeaderTakesTheFirstNavigation() {
    QVERIFY(frame.Start(LoginPackage("", site.Url("/login"))));
    QTRY_VERIFY_WITH_TIMEOUT(!Inner()->GetGameUrl().empty(), kPageTimeout);
    QTRY_VERIFY(!frame->isVisible());
    // Only the first address is kept: a later navigation to another game address is refused.
    const std::string first = Inner()->GetGameUrl();
    // A later navigation sets cancel and leaves the kept address as it was.
    bool cancel = false;
    Inner()->OnBeforeNavigate2(QString::fromStdString(site.Url("/game/enter?serverid=99")),
                               &cancel);
    QVERIFY(cancel);
    QCOMPARE(Inner()->GetGameUrl(), first);
  }

  // Sections of type 4 make browsers, numbered 150 and 151 in order; types 5 and 0 make no
  // control. GetBrowserRect is the second browser's rectangle, and both browsers take its 300x120
  // size while keeping their own positions.
  void twoBrowsersAreBothSizedFromTheSecond() {
    FixturePackage package;
    package
        .Settings(SettingsText(
            Global("/game/enter"),
            {LinkSection(4, 10, 10, 200, 100, site.Url("/news")), LinkSection(5, 0, 0, 0, 0),
             LinkSection(0, 0, 0, 0, 0),
             LinkSection(4, 20, 150, 300, 120, site.Url("/game/enter?serverid=9&skey=1009"))}))
        .Image("config/main1.png", BandedArtwork());
    QVERIFY(frame.Start(package));
    const auto& browsers = Inner()->GetBrowsers();
    QCOMPARE(browsers.size(), std::size_t{2});
    QCOMPARE(browsers[0]->controlId(), 150);
    QCOMPARE(browsers[1]->controlId(), 151);
    QCOMPARE(Inner()->GetBrowserRect(), QRect(20, 150, 300, 120));
    QVERIFY(Inner()->GetButtons().empty());  // types 5 and 0 make nothing
    QTRY_COMPARE_WITH_TIMEOUT(browsers[0]->size(), QSize(300, 120), kPageTimeout);
    QCOMPARE(browsers[1]->size(), QSize(300, 120));
    QCOMPARE(browsers[0]->pos(), QPoint(10, 10));
    QCOMPARE(browsers[1]->pos(), QPoint(20, 150));
    // Only the first browser reports: the second one goes to a game address and on to the game
    // page without the launcher taking it.
    QTRY_VERIFY_WITH_TIMEOUT(browsers[1]->view()->url().path() == "/play/game", kPageTimeout);
    QVERIFY(Inner()->GetGameUrl().empty());
    QVERIFY(frame->isVisible());
  }

  // A start parameter replaces the /news and /pay addresses of both browsers.
  void startParameterReplacesEveryBrowserAddress() {
    FixturePackage package;
    package
        .Settings(SettingsText(Global("/game/enter"),
                               {LinkSection(4, 10, 10, 200, 100, site.Url("/news")),
                                LinkSection(4, 20, 150, 300, 120, site.Url("/pay"))}))
        .Image("config/main1.png", BandedArtwork());
    const std::string start = site.Url("/login?from=start");
    QVERIFY(frame.Start(package, start));
    QCOMPARE(std::string(Inner()->GetStartText()), start);
    for (CWebBrowserEx* browser : Inner()->GetBrowsers())
      QTRY_COMPARE_WITH_TIMEOUT(browser->view()->url().toString().toStdString(), start,
                                kPageTimeout);
  }

  // Button control ids here are 200 plus the section's type, so type 1 gives control201 and type 3
  // gives control203. The type 3 button has only config/2_d.png and config/2_o.png: creation stops
  // there with one box, keeping button 201 and never reaching the browser section.
  void missingButtonImageStopsCreationAndKeepsWhatWasMade() {
    FixturePackage package;
    package
        .Settings(SettingsText(
            Global("/game/enter"),
            {LinkSection(1, 10, 250, 0, 0, "http://127.0.0.1/pay?a=1;b=2"),
             LinkSection(3, 60, 250, 0, 0), LinkSection(4, 20, 40, 360, 200, site.Url("/login"))}))
        .Image("config/main1.png", BandedArtwork())
        .ButtonImages(1)
        .Image("config/2_d.png", SolidImage(40, 20, Qt::red))
        .Image("config/2_o.png", SolidImage(40, 20, Qt::red));
    QVERIFY(frame.Start(package));
    QCOMPARE(messages->seen.size(), std::size_t{1});
    QCOMPARE(messages->seen[0].text, std::string("读取图片失败"));
    QCOMPARE(messages->seen[0].caption, std::string("启动失败"));
    QCOMPARE(Inner()->GetButtons().size(), std::size_t{1});
    auto* open = Inner()->findChild<CxSkinButton*>("control201");
    QVERIFY(open);
    QCOMPARE(open->geometry(), QRect(10, 250, 40, 20));  // sized from its normal image
    QCOMPARE(open->GetKind(), std::uint8_t{1});
    QVERIFY(!Inner()->findChild<CxSkinButton*>("control203"));
    QVERIFY(Inner()->GetBrowsers().empty());
    QVERIFY(Inner()->isVisible());
    QVERIFY(frame->isVisible());

    // The link button that was made still works, with ';' read as '&'.
    std::vector<std::string> opened;
    // Swaps in a recorder for opened addresses, and restores the previous opener right after the
    // click.
    skin::UrlOpener previous = skin::SetUrlOpener([&](const std::string& a) {
      opened.push_back(a);
      return true;
    });
    QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(5, 5));
    skin::SetUrlOpener(std::move(previous));
    // The section's "a=1;b=2" reaches the opener as "a=1&b=2".
    QCOMPARE(opened, (std::vector<std::string>{"http://127.0.0.1/pay?a=1&b=2"}));
    QVERIFY(frame->isVisible());
  }

  void keysNeverCloseAndModifiedKeysAreConsumed() {
    QVERIFY(frame.Start(LoginPackage("/game/enter", site.Url("/login"))));
    // KeySink records the keys that reach it; the QLineEdit shows whether typing still works.
    auto* sink = new KeySink(Inner());
    sink->setGeometry(0, 0, 10, 10);
    sink->show();
    auto* edit = new QLineEdit(Inner());
    edit->setGeometry(0, 20, 80, 20);
    edit->show();
    QSignalSpy frameDone(frame.get(), &QDialog::finished);
    QSignalSpy innerDone(Inner(), &QDialog::finished);

    // Return, Enter and Escape go to each of four widgets; none of them may finish either dialog.
    for (QWidget* target : {static_cast<QWidget*>(sink), static_cast<QWidget*>(edit),
                            static_cast<QWidget*>(Inner()), static_cast<QWidget*>(frame.get())}) {
      QTest::keyClick(target, Qt::Key_Return);
      QTest::keyClick(target, Qt::Key_Enter);
      QTest::keyClick(target, Qt::Key_Escape);
    }
    QCOMPARE(frameDone.count(), 0);
    QCOMPARE(innerDone.count(), 0);
    QVERIFY(frame->isVisible());
    QVERIFY(Inner()->isVisible());
    // Return and Escape still reach the focused control.
    QCOMPARE(sink->keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}));

    sink->keys.clear();
    // F1, F12, Ctrl+A and Shift+Insert are consumed before they reach the control.
    QTest::keyClick(sink, Qt::Key_F1);
    QTest::keyClick(sink, Qt::Key_F12);
    QTest::keyClick(sink, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(sink, Qt::Key_Insert, Qt::ShiftModifier);
    QVERIFY(sink->keys.empty());
    QTest::keyClick(sink, Qt::Key_A);
    QTest::keyClick(sink, Qt::Key_Space);
    QCOMPARE(sink->keys, (std::vector<int>{Qt::Key_A, Qt::Key_Space}));
    // Plain and shifted letters still reach the edit.
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, 'C', Qt::ShiftModifier);
    QCOMPARE(edit->text(), QString("abC"));
  }

  void closeQuestionCancelThenOk() {
    FixturePackage package;
    package
        .Settings(SettingsText(Global("/game/enter"),
                               {LinkSection(2, 10, 250, 0, 0), LinkSection(3, 60, 250, 0, 0)}))
        .Image("config/main1.png", BandedArtwork())
        .ButtonImages(1)
        .ButtonImages(2);
    QVERIFY(frame.Start(package));
    auto* close = Inner()->findChild<CxSkinButton*>("control203");
    QVERIFY(close);
    QSignalSpy frameDone(frame.get(), &QDialog::finished);

    // A scripted Cancel: the box is asked once and nothing closes.
    messages->answers = {platform::MessageBoxResult::Cancel};
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(messages->seen.size(), std::size_t{1});
    const platform::MessageBoxRequest& asked = messages->seen[0];
    QCOMPARE(asked.text, std::string("确定要退出吗?"));
    QCOMPARE(asked.caption, launcher::ProgramCaption(platform::ProgramPath()));
    // The caption is derived from the program path, which for this test binary gives
    // "launcher_test".
    QCOMPARE(asked.caption, std::string("launcher_test"));
    QVERIFY(asked.buttons == platform::MessageBoxButtons::OkCancel);
    QCOMPARE(asked.owner, static_cast<void*>(Inner()));
    QVERIFY(frame->isVisible());
    QCOMPARE(frameDone.count(), 0);

    // A scripted Ok: a second box, one finish of the frame, both windows hidden, and no game
    // address.
    messages->answers = {platform::MessageBoxResult::Ok};
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(messages->seen.size(), std::size_t{2});
    QCOMPARE(frameDone.count(), 1);
    QVERIFY(!frame->isVisible());
    QVERIFY(!Inner()->isVisible());
    QVERIFY(Inner()->GetGameUrl().empty());
  }

  void minimiseButtonMinimisesBoth() {
    FixturePackage package;
    package.Settings(SettingsText(Global("/game/enter"), {LinkSection(2, 10, 250, 0, 0)}))
        .Image("config/main1.png", BandedArtwork())
        .ButtonImages(1);
    QVERIFY(frame.Start(package));
    auto* minimise = Inner()->findChild<CxSkinButton*>("control202");
    QVERIFY(minimise);
    QTest::mouseClick(minimise, Qt::LeftButton, {}, QPoint(5, 5));
    // The button minimises the outer frame and the inner dialog together.
    QVERIFY(frame->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(Inner()->windowState().testFlag(Qt::WindowMinimized));
  }

  void startParameterIsCutAt255() {
    FixturePackage package;
    package.Settings(SettingsText(Global("/game/enter"), {LinkSection(5, 0, 0, 0, 0)}))
        .Image("config/main1.png", BandedArtwork());
    const std::string exact = "http://127.0.0.1:1/" + std::string(255 - 19, 'x');
    QVERIFY(frame.Start(package, exact));
    QCOMPARE(std::string(Inner()->GetStartText()), exact);
    frame.Close();
    // Three more characters make 258; the frame keeps only the first 255, which equal exact.
    QVERIFY(frame.Start(package, exact + "yyy"));
    QCOMPARE(std::string(frame->GetStartParameter()), exact);
  }
};

LAUNCHER_WEB_TEST_MAIN(LauncherTest)
#include "LauncherTest.moc"
