// The game window's set-up against the demo site's API, its frame and title band, hit test,
// buttons, function keys and the cache purge.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "GameTestSupport.h"
#include "WebTestSupport.h"
#include "skin/SkinButton.h"
#include "web/WebBrowserEx.h"

using namespace gametest;

namespace {
// Timeout in milliseconds for the set-up wait in Open and for every wait on a page load or a
// logged request below.
constexpr int kPageTimeout = 30000;

// What the window paints itself, without its children (page, buttons, logo).
QImage OwnPaint(QWidget* widget) {
  // The image is filled white first, so any pixel the window leaves unpainted reads as white
  // rather than as undefined memory.
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  // Passing only DrawWindowBackground, without DrawChildren, makes render draw the window's own
  // painting and skip every child widget, so frame pieces hidden under the page can be probed.
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return image;
}
}  // namespace

// Shares one demo site across all test functions; it is started with its request log in
// initTestCase, while the message recorder is made afresh before each test and dropped with the
// package after it.
class GameDialogTest : public QObject {
  Q_OBJECT

  DemoSiteProcess site;
  // Temporary directory that holds the demo site's request log for the whole test case.
  QTemporaryDir siteDir;
  // Set in initTestCase, handed to the site as --log and read back by SiteLogLines.
  QString logPath;
  // Recreated by init and reset by cleanup, so seen and the queued answers never leak from one
  // test into the next.
  std::unique_ptr<MessageRecorder> messages;
  // Replaced by every Open and reset in cleanup, so each test reads only the package it opened
  // itself.
  std::unique_ptr<OpenPackage> package;

  // Address of the demo site's API, used as the lookup address in the game settings.
  std::string Api() const { return site.Url(demo::kApiPath); }
  // Joins the game header path and the query with "?", e.g. "serverid=12&skey=1012&uid=7" becomes
  // the header path followed by "?serverid=12&skey=1012&uid=7".
  std::string GameAddress(const std::string& query) const {
    return site.Url(std::string(demo::kGameHeader) + "?" + query);
  }

  // Opens the package, makes the window for `address`, runs its set-up by showing it and waits
  // until the set-up lookups' answers have been applied.
  std::unique_ptr<GameWindow> Open(const std::string& settings, const std::string& address) {
    package = std::make_unique<OpenPackage>();
    // A package that fails to open yields nullptr, which every caller turns into a failure through
    // QVERIFY(window).
    if (!package->Open(GamePackage(settings))) return nullptr;
    // The window is made from the address but not yet set up; showing it on the next line is what
    // starts the set-up.
    auto window = std::make_unique<GameWindow>(address);
    (*window)->show();
    // Waits until no lookup is outstanding, i.e. every set-up answer has been applied; after
    // kPageTimeout the caller gets nullptr instead of a half-set-up window.
    if (!QTest::qWaitFor([&] { return (*window)->OutstandingLookups() == 0; }, kPageTimeout))
      return nullptr;
    return window;
  }

  // Reads the whole log on each call; a missing file gives an empty list, and empty lines are
  // skipped so indices count only logged requests.
  QStringList SiteLogLines() {
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // Returns the index of the first line at or after `from` that contains `needle`, or -1; tests
  // pass the log size taken before their own requests so earlier tests' entries are ignored.
  int FirstLine(const QString& needle, int from = 0) {
    const QStringList lines = SiteLogLines();
    for (int i = from; i < lines.size(); ++i)
      if (lines[i].contains(needle)) return i;
    return -1;
  }

 private slots:
  void initTestCase() {
    // The log lives inside siteDir, so it is removed with the temporary directory.
    logPath = siteDir.path() + "/site.log";
    QVERIFY2(DemoSiteProcess::Built(),
             "LAUNCHER_DEMO_SITE names no demo site (the tests run through ctest)");
    // The site must run before any test, since every Open sends lookups to it.
    QVERIFY2(site.Start({"--log", logPath}), "the demo site did not start");
  }
  void init() { messages = std::make_unique<MessageRecorder>(); }
  void cleanup() {
    package.reset();
    // Reset after the package, in the reverse order of creation.
    messages.reset();
  }

  void setUpAsksForTheNamesAndLoadsThePage() {
    // Number of logged requests before this test, so the searches below see only requests this
    // test caused.
    const int from = SiteLogLines().size();
    auto window = Open(GameSettings(Api()), GameAddress("serverid=12&skey=1012&uid=7"));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    QVERIFY(dialog->IsSetUpComplete());
    QVERIFY(messages->seen.empty());
    // The server key went into the settings; the signed lookup carried it.
    QCOMPARE(TestConfig().GetSettings().skey.str(), std::string("s1012"));
    QCOMPARE(Qt8(dialog->GetUserName()), QString::fromUtf8("逍遥子"));
    QCOMPARE(Qt8(dialog->GetServerName()), QString::fromUtf8("白虎堂"));
    QCOMPARE(Qt8(dialog->GetTitleText()), QString::fromUtf8("龙域白虎堂"));
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("龙域"));

    // The window starts filling the screen's available area, not the whole screen.
    const QRect work = dialog->screen()->availableGeometry();
    QCOMPARE(dialog->geometry(), work);
    // Minimum size is 640 x 480, capped by the work area on a smaller screen.
    QCOMPARE(dialog->GetMinWidth(), qMin(640, work.width()));
    QCOMPARE(dialog->GetMinHeight(), qMin(480, work.height()));
    QVERIFY(dialog->IsLayoutReady());
    QVERIFY(dialog->GetChatWindow() != nullptr);
    QCOMPARE(dialog->findChild<QLabel*>("control300")->geometry(), QRect(200, 5, 16, 16));
    QCOMPARE(dialog->GetTitleBand().GetRect(), QRect(40, 4, 150, 22));

    CWebBrowserEx* browser = dialog->GetBrowser();
    QVERIFY(browser);
    QCOMPARE(browser->controlId(), 170);
    // The page area leaves 8 px at each side, 30 at the top and 8 at the bottom: on a 1920 x 1040
    // work area that is 1904 x 1002 at (8, 30).
    QCOMPARE(dialog->GetBrowserRect(), QRect(8, 30, work.width() - 16, work.height() - 38));
    // Waits until the site has logged the game page request, which may follow the set-up by some
    // time.
    QTRY_VERIFY_WITH_TIMEOUT(FirstLine("\"path\":\"/play/game\"", from) >= 0, kPageTimeout);

    // The signed lookup carried the server key taken from the address before it.
    const int user = FirstLine("\"type\":\"1\"", from);
    // The log line of the type 1 lookup must exist before its contents are read below.
    QVERIFY(user >= 0);
    QVERIFY(FirstLine("\"path\":\"/api/1012\"", from) >= 0);
    QVERIFY(FirstLine("\"path\":\"/game/enter\"", from) >= 0);
    // The same log line shows that the lookup carried the key taken from the address and that the
    // site answered it with 200.
    QVERIFY(SiteLogLines()[user].contains("\"skey\":\"s1012\""));
    QVERIFY(SiteLogLines()[user].contains("\"status\":200"));
  }

  // Each row gives a query, the server name its lookup yields and the suffix the title takes once
  // the game page completes.
  void pageShowsAndTitleNamesTheServerOnceTheGamePageCompletes_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("dual line") << "serverid=12&skey=1012&uid=7"
                               << "白虎堂"
                               << " [双线12服]";
    QTest::newRow("no wipe") << "serverid=80015&skey=8015&uid=7"
                             << "朱雀台"
                             << " [不删档15服]";
  }
  void pageShowsAndTitleNamesTheServerOnceTheGamePageCompletes() {
    QFETCH(QString, query);
    QFETCH(QString, serverName);
    QFETCH(QString, suffix);
    auto window = Open(GameSettings(Api()), GameAddress(query.toStdString()));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    CWebBrowserEx* browser = dialog->GetBrowser();
    QCOMPARE(Qt8(dialog->GetServerName()), serverName);
    // The page view is shown only after the game page completes, so this waits rather than checks
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(browser->view()->isVisible(), kPageTimeout);
    QCOMPARE(browser->view()->url().path(), QString("/play/game"));
    // The page fills the area below the top band of the filled window: no black strip on the
    // right or at the bottom.
    QCOMPARE(browser->geometry(), QRect(0, dialog->GetEdgeHeight(2), dialog->width(),
                                        dialog->height() - dialog->GetEdgeHeight(2)));
    QCOMPARE(Qt8(dialog->GetTitleText()), QString::fromUtf8("龙域") + suffix);
    // The taskbar caption stays; the stored title took the suffix, so a reload adds another.
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("龙域"));
    // The spy is made before the command so a quick completion cannot be missed.
    QSignalSpy done(browser, &CWebBrowser::DocumentComplete);
    // Command 195 reloads the page; the doubled suffix below shows the completion handler appended
    // to the already-suffixed title.
    QVERIFY(dialog->OnCommand(195));
    QVERIFY(done.wait(kPageTimeout));
    // QTRY because the title may change only after DocumentComplete has been delivered.
    QTRY_COMPARE(Qt8(dialog->GetTitleText()), QString::fromUtf8("龙域") + suffix + suffix);
    // The script bridge reaches the loaded game page.
    QVERIFY(dialog->GetPage().CallScript("isReady"));
  }

  void pagesOutsideTheGameStayHidden() {
    // With maxheader set to a path no page uses, the completed game page is not treated as the
    // game.
    auto window = Open(GameSettings(Api(), "maxheader=/nowhere\n"),
                       GameAddress("serverid=12&skey=1012&uid=7"));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    CWebBrowserEx* browser = dialog->GetBrowser();
    QTRY_VERIFY_WITH_TIMEOUT(
        browser->view()->url().path() == "/play/game" && !browser->view()->page()->isLoading(),
        kPageTimeout);
    // The loaded game page stays hidden and the title keeps the lookup's server name without a
    // suffix.
    QVERIFY(!browser->view()->isVisible());
    QCOMPARE(Qt8(dialog->GetTitleText()), QString::fromUtf8("龙域白虎堂"));
    // Calling the completion handler directly with a site address still neither shows the page nor
    // touches the title.
    dialog->OnDocumentComplete(QString::fromStdString(site.Url("/play/game?serverid=3&")), true,
                               nullptr, true);
    QVERIFY(!browser->view()->isVisible());
    QCOMPARE(Qt8(dialog->GetTitleText()), QString::fromUtf8("龙域白虎堂"));
    // A device page of the local network shows without touching the title.
    dialog->OnDocumentComplete("http://192.168.1.1/setup?serverid=3&", true, nullptr, true);
    QVERIFY(browser->view()->isVisible());
    QCOMPARE(Qt8(dialog->GetTitleText()), QString::fromUtf8("龙域白虎堂"));
  }

  void lookupFailuresAreShownAndSetUpGoesOn() {
    DemoSiteProcess failing;
    // This site answers API requests with status 500, so both set-up lookups fail.
    QVERIFY2(failing.Start({"--api-status", "500"}), "the demo site did not start");
    auto window = Open(GameSettings(failing.Url(demo::kApiPath)),
                       failing.Url("/game/enter?serverid=12&skey=1012&uid=7"));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    // Set-up completes even though both lookups failed.
    QVERIFY(dialog->IsSetUpComplete());
    // Both failures are shown, the player name's first, under the window's title.
    QCOMPARE(messages->seen.size(), std::size_t{2});
    QCOMPARE(messages->seen[0].text, std::string("访问用户名url失败"));
    QCOMPARE(messages->seen[1].text, std::string("访问当前服务器名失败"));
    QCOMPARE(messages->seen[0].caption, std::string("龙域"));
    QCOMPARE(messages->seen[1].caption, std::string("龙域"));
    // The failed lookup leaves the player name empty.
    QCOMPARE(std::string(dialog->GetUserName()), std::string());
    // No server name, so the title band shows only the base title.
    QCOMPARE(Qt8(dialog->GetTitleText()), QString::fromUtf8("龙域"));
    QVERIFY(dialog->GetBrowser() != nullptr);
  }

  void missingLogoStopsSetUpAfterTheButtons() {
    package = std::make_unique<OpenPackage>();
    // The package has settings and a style image but no logo image.
    FixturePackage noLogo;
    noLogo.Settings(GameSettings(Api(), "gameButtonCount=1\n", Button(1, 6, 9, -60, 2)))
        .Image("config/style.png", StyleImage());
    QVERIFY(package->Open(noLogo));
    GameWindow window(GameAddress("serverid=12&skey=1012&uid=7"));
    // Set-up is run directly, without show, and reports failure.
    QVERIFY(!window->OnInitDialog());
    QVERIFY(!window->IsLayoutReady());
    // The browser and the one configured button were made before the missing logo stopped set-up;
    // the chat window, made after it, was not.
    QVERIFY(window->GetBrowser() != nullptr);
    QCOMPARE(window->GetButtons().size(), std::size_t{1});
    QVERIFY(window->GetChatWindow() == nullptr);
    QVERIFY(!messages->seen.empty());  // the package reader's message
  }

  void framePiecesAndTitleBandArePainted() {
    auto window = Open(GameSettings(Api(), "gameButtonCount=1\n", Button(1, 13, 9, 300, 0)),
                       GameAddress("serverid=12&skey=1012&uid=7"));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    // Pieces are numbered 1 to 8 while kPieces is indexed from 0, hence the i - 1.
    for (int i = 1; i <= 8; ++i) {
      QCOMPARE(dialog->GetEdgeWidth(i), kPieces[i - 1].width);
      QCOMPARE(dialog->GetEdgeHeight(i), kPieces[i - 1].height);
      QCOMPARE(dialog->GetEdgeBitmap(i).pixelColor(0, 0), kPieces[i - 1].colour);
    }
    // Normal state: all eight pieces around a 700 x 500 window.
    QVERIFY(dialog->OnCommand(game::ButtonIdForType(game::kTypeRestore)));
    dialog->setGeometry(QRect(50, 50, 700, 500));
    QTRY_COMPARE(dialog->size(), QSize(700, 500));
    QImage image = dialog->grab().toImage();
    // Each probe names the frame piece expected at a window point; e.g. at y 496 x 11 is piece 6
    // and x 12 piece 7, and x 679 is piece 7 and x 680 piece 8, so the bottom-right piece starts
    // 20 px from the right edge.
    const struct {
      QPoint at;
      int piece;
    } normal[] = {{{2, 2}, 1},     {{25, 28}, 2},   {{695, 2}, 3},  {{3, 250}, 4},
                  {{696, 250}, 5}, {{11, 496}, 6},  {{12, 496}, 7}, {{679, 496}, 7},
                  {{680, 496}, 8}, {{698, 498}, 8}, {{100, 499}, 7}};
    // Near allows for small colour differences in the grabbed image; the message names the piece
    // and point that failed.
    for (const auto& probe : normal)
      QVERIFY2(
          Near(image.pixelColor(probe.at), kPieces[probe.piece - 1].colour),
          qPrintable(
              QString("piece %1 at %2,%3").arg(probe.piece).arg(probe.at.x()).arg(probe.at.y())));
    // Title band: its fill colour, the title in the title colour, the player's name ending at 300.
    QVERIFY(Near(image.pixelColor(188, 24), QColor(82, 7, 11)));
    // The title's pixels lie in the band's rectangle, and the player's name lies between 218 and
    // 300; nothing is drawn from 302 on, since the name ends at 300.
    QVERIFY(HasTitlePixel(image, QRect(40, 4, 150, 22)));
    QVERIFY(HasTitlePixel(image, QRect(218, 4, 82, 22)));
    QVERIFY(!HasTitlePixel(image, QRect(302, 4, 60, 22)));
    // A long name is cut at its box: nothing of it between the title and the box.
    dialog->OnUserNameLookup(Answer("逍遥子逍遥子逍遥子逍遥子逍遥子逍遥子逍遥子"));
    image = dialog->grab().toImage();
    // The long name is drawn inside the box from 200 to 300 and clipped at both ends.
    QVERIFY(HasTitlePixel(image, QRect(200, 4, 100, 22)));
    QVERIFY(!HasTitlePixel(image, QRect(190, 4, 10, 22)));
    QVERIFY(!HasTitlePixel(image, QRect(300, 4, 10, 22)));

    // Filling the work area: only the top band, stretched across the whole width.
    QVERIFY(dialog->OnCommand(game::ButtonIdForType(game::kTypeFill)));
    QTRY_COMPARE(dialog->geometry(), dialog->screen()->availableGeometry());
    // OwnPaint is used because the page covers the frame when the window fills the work area.
    image = OwnPaint(dialog);
    // Piece 2 (kPieces[1]) appears at both ends of the top row, so the band is stretched across
    // the full width.
    QVERIFY(Near(image.pixelColor(2, 2), kPieces[1].colour));
    QVERIFY(Near(image.pixelColor(dialog->width() - 3, 2), kPieces[1].colour));
    // No bottom piece is drawn when filling.
    QVERIFY(!Near(image.pixelColor(2, dialog->height() - 4), kPieces[5].colour));

    // Full screen: black, no band, no title.
    dialog->ToggleFullScreen();
    // The toggle must have put the window into full screen before its painting is checked.
    QVERIFY(dialog->GetWindowState().IsFullScreen());
    image = OwnPaint(dialog);
    // In full screen the window paints black where the band and the title would be.
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::black));
    QCOMPARE(image.pixelColor(188, 24), QColor(Qt::black));
  }

  void hitTestMovesAndSizesTheNormalWindow() {
    auto window = Open(GameSettings(Api()), GameAddress("serverid=12&skey=1012&uid=7"));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    QVERIFY(dialog->OnCommand(game::ButtonIdForType(game::kTypeRestore)));
    dialog->setGeometry(QRect(100, 100, 800, 600));
    QTRY_COMPARE(dialog->geometry(), QRect(100, 100, 800, 600));
    // Screen coordinates of the 800 x 600 window's edges at (100, 100).
    const int L = 100, T = 100, R = 900, B = 700;
    // Codes by position: 13 top-left, 14 top-right, 16 bottom-left, 17 bottom-right, 10 left, 11
    // right, 15 bottom, 2 in the top band and 1 below it.
    const struct {
      QPoint at;
      int code;
    } cases[] = {{{L + 5, T + 20}, 13},  {{R - 5, T + 5}, 14},   {{L + 3, B - 3}, 16},
                 {{R - 3, B - 3}, 17},   {{L + 3, T + 150}, 10}, {{R - 3, T + 150}, 11},
                 {{L + 200, B - 3}, 15}, {{L + 300, T + 10}, 2}, {{L + 300, T + 150}, 1}};
    // On failure the message shows the point and the code actually returned.
    for (const auto& c : cases)
      QVERIFY2(
          dialog->OnNcHitTest(c.at) == c.code,
          qPrintable(
              QString("%1,%2 -> %3").arg(c.at.x()).arg(c.at.y()).arg(dialog->OnNcHitTest(c.at))));
    // The cursor follows the hit code: a horizontal sizer on the left edge, a diagonal one at the
    // bottom-right corner and an arrow in the band.
    dialog->OnSetCursor(dialog->OnNcHitTest({L + 3, T + 150}));
    QCOMPARE(dialog->cursor().shape(), Qt::SizeHorCursor);
    dialog->OnSetCursor(dialog->OnNcHitTest({R - 3, B - 3}));
    QCOMPARE(dialog->cursor().shape(), Qt::SizeFDiagCursor);
    dialog->OnSetCursor(dialog->OnNcHitTest({L + 300, T + 10}));
    QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);

    // Dragging the top band moves the window; dragging the bottom-right corner sizes it, never
    // below the minimum size.
    auto drag = [dialog](QPoint from, QPoint by) {
      // Points are in window coordinates, so (300, 10) is the band and (797, 597) the bottom-right
      // corner.
      QTest::mousePress(dialog, Qt::LeftButton, {}, from);
      QTest::mouseMove(dialog, from + by);
      QTest::mouseRelease(dialog, Qt::LeftButton, {}, from + by);
    };
    // Dragging the band by (30, 20) moves the window from (100, 100) to (130, 120).
    drag(QPoint(300, 10), QPoint(30, 20));
    QTRY_COMPARE(dialog->pos(), QPoint(130, 120));
    // Dragging the corner by (-100, -50) sizes 800 x 600 down to 700 x 550.
    drag(QPoint(797, 597), QPoint(-100, -50));
    QTRY_COMPARE(dialog->size(), QSize(700, 550));
    // Dragging by (-400, -400) would give 297 x 147, so the size stops at the minimum instead.
    drag(QPoint(697, 547), QPoint(-400, -400));
    QTRY_COMPARE(dialog->size(), QSize(dialog->GetMinWidth(), dialog->GetMinHeight()));

    // Filling the work area: client everywhere, so neither moves nor sizes.
    QVERIFY(dialog->OnCommand(game::ButtonIdForType(game::kTypeFill)));
    // When filling, the frame corner and the band both give 1, so neither moves nor sizes the
    // window.
    QCOMPARE(dialog->OnNcHitTest(dialog->geometry().topLeft() + QPoint(2, 2)), 1);
    QCOMPARE(dialog->OnNcHitTest(dialog->geometry().topLeft() + QPoint(300, 10)), 1);
  }

  void buttonsAreMadeFromTheRecordsWithIdsImagesAndPlaces() {
    // Nine records; only seven buttons result, since the records of types 7 and 16 make none.
    const std::string records =
        Button(1, 6, 9, -60, 2, 0, {"tips=fill"}) + Button(2, 10, 9, -60, 2) +
        Button(3, 7, 0, -90, 2) +
        Button(4, 12, 9, -100, 2, 0, {"url=http://127.0.0.1/pay?a=1;b=2", "title=充值"}) +
        Button(5, 13, 9, 300, 0) + Button(6, 14, 9, -140, 2) + Button(7, 15, 9, -180, 2) +
        Button(8, 18, 9, -220, 2) + Button(9, 16, 10, -260, 2);
    auto window = Open(GameSettings(Api(), "gameButtonCount=9\n", records),
                       GameAddress("serverid=12&skey=1012&uid=7"));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    const std::vector<CxSkinButton*>& buttons = dialog->GetButtons();
    const struct {
      int id, index;
      bool hidden;
    } expected[] = {{186, 0, false}, {190, 1, false}, {192, 3, false}, {193, 4, true},
                    {194, 5, true},  {195, 6, false}, {198, 7, false}};
    // Seven buttons from nine records: index counts records, so records 2 and 8 are the ones
    // skipped.
    QCOMPARE(buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      QCOMPARE(buttons[i]->GetControlId(), expected[i].id);
      // Kind is the control id minus 180, e.g. 186 is type 6.
      QCOMPARE(buttons[i]->GetKind(), expected[i].id - 180);
      QCOMPARE(buttons[i]->GetIndex(), expected[i].index);
      // Each button is findable by the object name "control" plus its id.
      QCOMPARE(dialog->findChild<CxSkinButton*>(QString("control%1").arg(expected[i].id)),
               buttons[i]);
      QCOMPARE(buttons[i]->size(), QSize(kButtonW, kButtonH));
      // Buttons 193 and 194 are made hidden.
      if (expected[i].hidden) QVERIFY(buttons[i]->isHidden());
    }
    // FindButtonByType returns the button made from that record, or nullptr for a type that made
    // none.
    QCOMPARE(dialog->FindButtonByType(12), buttons[2]);
    QVERIFY(dialog->FindButtonByType(7) == nullptr);
    // The ';' in the record's url becomes '&': "a=1;b=2" turns into "a=1&b=2".
    QCOMPARE(buttons[2]->GetLink(), std::string("http://127.0.0.1/pay?a=1&b=2"));
    QCOMPARE(buttons[2]->text(), QString::fromUtf8("充值"));
    QCOMPARE(buttons[0]->toolTip(), QString("fill"));
    QCOMPARE(buttons[0]->GetDrawMode(), skin::DrawMode::Unscaled);
    QCOMPARE(buttons[4]->GetDrawMode(), skin::DrawMode::Stretched);
    QVERIFY(dialog->GetCheckBox() != nullptr);
    QCOMPARE(dialog->GetCheckBox()->objectName(), QString("control197"));
    // The type 13 record's x of 300 sets where the player's name ends, as the paint test also
    // shows.
    QCOMPARE(dialog->GetTitleBand().GetUserNameRight(), 300);

    // The normal image is the strip's first; pressing shows the second.
    QCOMPARE(buttons[0]->grab().toImage().pixelColor(1, 1), kNormal);
    QTest::mousePress(buttons[0], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(buttons[0]->grab().toImage().pixelColor(1, 1), kPressed);
    // Ends the press at a point outside the button's 5, 5 press point.
    QTest::mouseRelease(buttons[0], Qt::LeftButton, {}, QPoint(200, 200));

    // Placement from the window's right edge, inside the right frame piece unless filling.
    QVERIFY(dialog->OnCommand(game::ButtonIdForType(game::kTypeRestore)));
    // Normal state at 1000 px wide, where the right frame piece takes 8 px.
    dialog->resize(1000, 600);
    QTRY_COMPARE(dialog->width(), 1000);
    // Layout is run explicitly so the checks see it after the resize.
    dialog->LayoutChildren();
    // A negative offset counts from the right: 1000 - 60 - 8 = 932, at y 2.
    QCOMPARE(buttons[0]->geometry(), QRect(1000 - 60 - 8, 2, kButtonW, kButtonH));
    // A positive offset counts from the left and is shifted by the same 8 px: 308.
    QCOMPARE(buttons[3]->pos(), QPoint(300 + 8, 0));
    // The check box sits 20 px left of the -220 place: 1000 - 220 - 8 - 20 = 752, at y 5, 14 x 14.
    QCOMPARE(dialog->GetCheckBox()->geometry(), QRect(1000 - 220 - 8 - 20, 5, 14, 14));
    QVERIFY(dialog->OnCommand(game::ButtonIdForType(game::kTypeFill)));
    QTRY_COMPARE(dialog->geometry(), dialog->screen()->availableGeometry());
    dialog->LayoutChildren();
    // When filling there is no frame inset: width - 60, and 300 for the left-placed button.
    QCOMPARE(buttons[0]->pos(), QPoint(dialog->width() - 60, 2));
    QCOMPARE(buttons[3]->pos(), QPoint(300, 0));
  }

  void functionKeysRunTheirOperationAndNeverReachThePage() {
    // The sections bind F7 and F9 to ConfirmClearCache; F5 gets no operation.
    const std::string sections = Menu(1, 2, 7) + Menu(2, 2, 9) + Menu(3, 1, 0);
    auto window = Open(GameSettings(Api(), "menuCount=3\n", sections),
                       GameAddress("serverid=12&skey=1012&uid=7"));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    QVERIFY(dialog->GetShortcut(7) == &CGameDialog::ConfirmClearCache);
    QVERIFY(dialog->GetShortcut(9) == &CGameDialog::ConfirmClearCache);
    QVERIFY(dialog->GetShortcut(5) == nullptr);
    // Child of the window that records the keys it receives, standing in for a focused widget.
    auto* sink = new KeySink(dialog);
    sink->setGeometry(300, 300, 20, 20);
    sink->show();

    // Queued before the key so the confirmation box is answered Cancel and nothing is purged.
    messages->answers.push_back(platform::MessageBoxResult::Cancel);
    QTest::keyClick(sink, Qt::Key_F7);
    QCOMPARE(messages->seen.size(), std::size_t{1});
    QCOMPARE(messages->seen[0].caption, std::string("清除缓存"));
    QCOMPARE(messages->seen[0].text, std::string("确定清除吗"));
    QVERIFY(messages->seen[0].buttons == platform::MessageBoxButtons::OkCancel);
    // F9 belongs to the boss key; F5 is bound to nothing. Neither goes on.
    QTest::keyClick(sink, Qt::Key_F9);
    QTest::keyClick(sink, Qt::Key_F5);
    // Still one message: F9 and F5 opened no box, and sink->keys below shows none of F7, F9 or F5
    // reached the sink.
    QCOMPARE(messages->seen.size(), std::size_t{1});
    QTest::keyClick(sink, Qt::Key_A);
    QCOMPARE(sink->keys, std::vector<int>{Qt::Key_A});

    // The game page itself never sees a function key.
    CWebBrowserEx* browser = dialog->GetBrowser();
    QTRY_VERIFY_WITH_TIMEOUT(browser->view()->isVisible(), kPageTimeout);
    // Installs a capturing keydown listener in the page; the trailing 1 gives the script a valid
    // result.
    QVERIFY(EvalJs(browser->view()->page(),
                   "window.seenKeys = []; document.addEventListener('keydown', e => "
                   "window.seenKeys.push(e.key), true); 1")
                .isValid());
    // Key events go to the view's focus proxy when it has one, otherwise to the view itself.
    QWidget* target =
        browser->view()->focusProxy() ? browser->view()->focusProxy() : browser->view();
    messages->answers.push_back(platform::MessageBoxResult::Cancel);
    // F7 pressed inside the page still opens the clear-cache box, now the second message.
    QTest::keyClick(target, Qt::Key_F7);
    QCOMPARE(messages->seen.size(), std::size_t{2});
    // Clicks B until the page records it, proving keys do reach the page, so the F check below is
    // meaningful.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          QTest::keyClick(target, Qt::Key_B);
          return EvalJs(browser->view()->page(), "window.seenKeys.join(',')")
              .toString()
              .contains("b");
        }(),
        10000);
    // No recorded key name contains "F", so F7 (key "F7") never reached the page.
    QVERIFY(!EvalJs(browser->view()->page(), "window.seenKeys.join(',')").toString().contains("F"));
  }

  void clearCacheAsksAndPurgesTheBrowserCache() {
    // A page the browser may keep for an hour: a second visit comes from the cache.
    httplib::Server cacheSite;
    // Atomic because the server thread increments it while the test thread reads it.
    std::atomic<int> hits{0};
    cacheSite.Get("/cached", [&hits](const httplib::Request&, httplib::Response& response) {
      ++hits;
      // max-age=3600 lets the browser answer a repeat visit from its cache.
      response.set_header("Cache-Control", "max-age=3600");
      response.set_content("<html><body>cached</body></html>", "text/html");
    });
    // Binds any free port on the loopback address; the page address is built from it below.
    const int port = cacheSite.bind_to_any_port("127.0.0.1");
    std::thread serving([&cacheSite] { cacheSite.listen_after_bind(); });
    // Stops the server and joins its thread on every exit, including an early return from a failed
    // QVERIFY.
    auto stop = qScopeGuard([&] {
      cacheSite.stop();
      serving.join();
    });

    auto window = Open(GameSettings(Api()), GameAddress("serverid=12&skey=1012&uid=7"));
    QVERIFY(window);
    CGameDialog* dialog = window->get();
    CWebBrowserEx* browser = dialog->GetBrowser();
    QTRY_VERIFY_WITH_TIMEOUT(browser->view()->isVisible(), kPageTimeout);
    const std::string cached = "http://127.0.0.1:" + std::to_string(port) + "/cached";
    const std::string other = site.Url("/news");
    // A load that does not complete in time (a busy machine) is asked for again.
    auto visit = [browser](const std::string& address) {
      QSignalSpy done(browser, &CWebBrowser::DocumentComplete);
      // Up to five attempts of 5 s each.
      for (int attempt = 0; attempt < 5; ++attempt) {
        browser->Navigate(address);
        // Accepts only a completion for this address, since a completion for another load may
        // arrive first.
        if (done.wait(5000) && done.last().at(0).toString() == QString::fromStdString(address))
          return true;
      }
      return false;
    };
    QVERIFY(visit(cached));
    QVERIFY(visit(other));
    QVERIFY(visit(cached));
    // Visiting another page in between makes the second visit a new navigation; one hit means it
    // came from the cache.
    QCOMPARE(hits.load(), 1);

    // Declined: the cache stays.
    messages->answers.push_back(platform::MessageBoxResult::Cancel);
    // Command 196 opens the clear-cache confirmation, answered Cancel from the queue.
    QVERIFY(dialog->OnCommand(196));
    QCOMPARE(messages->seen.size(), std::size_t{1});
    QCOMPARE(messages->seen[0].caption, std::string("清除缓存"));
    QVERIFY(visit(other));
    QVERIFY(visit(cached));
    // Still one hit after the declined purge.
    QCOMPARE(hits.load(), 1);

    // Confirmed (here through the outside command): the next visit goes to the site again.
    messages->answers.push_back(platform::MessageBoxResult::Ok);
    // Command 1527 opens the same confirmation, answered Ok this time.
    QVERIFY(dialog->OnCommand(1527));
    QCOMPARE(messages->seen.size(), std::size_t{2});
    // The purge has removed the entry: the next visit goes to the site again.
    QTRY_VERIFY_WITH_TIMEOUT(visit(other) && visit(cached) && hits.load() == 2, 30000);
  }
};

// Generates the test program's main for this class.
LAUNCHER_WEB_TEST_MAIN(GameDialogTest)

#include "GameDialogTest.moc"
