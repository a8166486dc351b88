// The game page reaches the screen on the drawing path this process was started for (by
// LAUNCHER_DRAWING, the package's key or the machine's own choice), and WebGL is there exactly
// when the package's key asks for it over software OpenGL. The pixels are read off the display,
// as a player sees them. One path per process: the engine takes its way of drawing once.
// Environment: LAUNCHER_TEST_WEBGL_KEY (0/1) and LAUNCHER_TEST_DRAWING_KEY (the package's keys),
// LAUNCHER_TEST_PATH (software, opengl or auto: what the choice must be), LAUNCHER_TEST_WEBGL
// (0/1: whether a page gets a WebGL context).
#include <QDir>
#include <QQuickWindow>
#include <QScreen>
#include <memory>

#include "WebTestSupport.h"
#include "web/ClientCall.h"
#include "web/EngineDrawing.h"

namespace {

// An operator's game page: a dark frame with a gold title band, a text-heavy news column, a game
// area whose canvas changes colour every 300 ms, and a WebGL canvas cleared to sky blue when
// the page gets a WebGL context.
const char kPage[] = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; background: #0c0f14; color: #d8d0b8; font: 13px sans-serif; overflow: hidden }
#band { position: absolute; left: 0; top: 0; width: 640px; height: 40px; background: #c99a44 }
#news { position: absolute; left: 8px; top: 52px; width: 190px; height: 400px; overflow: hidden;
        border: 3px solid #6b1f24; padding: 4px }
#game { position: absolute; left: 220px; top: 52px; width: 300px; height: 200px; border: 3px solid #6b1f24 }
#gl { position: absolute; left: 220px; top: 270px; width: 120px; height: 80px; background: #000 }
</style></head><body>
<div id="band"></div>
<div id="news"></div>
<canvas id="game" width="300" height="200"></canvas>
<canvas id="gl" width="120" height="80"></canvas>
<script>
const news = document.getElementById('news');
for (let i = 0; i < 40; i++)
  news.insertAdjacentHTML('beforeend', '<p>Server ' + (i + 1) + ' opens at 20:00: double experience, guild war and new mounts.</p>');
const game = document.getElementById('game').getContext('2d');
let phase = 0;
const paint = () => { game.fillStyle = phase ? '#2fa35a' : '#a32f8c'; game.fillRect(0, 0, 300, 200); };
paint();
setInterval(() => { phase = 1 - phase; paint(); }, 300);
const gl = document.getElementById('gl').getContext('webgl');
window.webGl = !!gl;
if (gl) { gl.clearColor(0.2, 0.6, 0.9, 1); gl.clear(gl.COLOR_BUFFER_BIT); }
</script></body></html>)HTML";

QImage ScreenOf(QWidget* view) {
  const QPoint at = view->mapToGlobal(QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Pixels within a small distance of `colour` inside `area`.
int PixelsOf(const QImage& shot, QRgb colour, const QRect& area) {
  int count = 0;
  const QRect inside = area & shot.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb p = shot.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
              std::abs(qBlue(p) - qBlue(colour)) <=
          12)
        ++count;
    }
  }
  return count;
}

// Light pixels of the text in the news column.
int TextPixels(const QImage& shot) {
  int count = 0;
  for (int y = 60; y < 440; ++y)
    for (int x = 14; x < 200; ++x)
      if (qGray(shot.pixel(x, y)) > 110) ++count;
  return count;
}

bool Flag(const char* name) { return qgetenv(name) == QByteArrayLiteral("1"); }

}  // namespace

class DrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    server = std::make_unique<TestHttpServer>();
    server->Page("/play/game", kPage);
    host = ShownHost();
    QVERIFY(host != nullptr);
  }

  void cleanupTestCase() {
    browser.reset();
    host.reset();
    server.reset();
  }

  void thePathIsTheOneAskedFor() {
    const drawing::Choice choice =
        web::SetUpEngineDrawing(qEnvironmentVariable("LAUNCHER_TEST_DRAWING_KEY").toStdString(),
                                Flag("LAUNCHER_TEST_WEBGL_KEY"));
    const QByteArray wanted = qgetenv("LAUNCHER_TEST_PATH");
    const std::string renderer = web::OpenGlRenderer();
    qInfo("renderer \"%s\": %s path, %s", renderer.c_str(), drawing::PathName(choice.path),
          choice.reason.c_str());
    QVERIFY2(!renderer.empty(), "no OpenGL renderer on this display");
    drawing::Path expected = drawing::Path::OpenGl;
    if (wanted == "software" || (wanted == "auto" && drawing::IsSoftwareRenderer(renderer) &&
                                 !Flag("LAUNCHER_TEST_WEBGL_KEY")))
      expected = drawing::Path::Software;
    QCOMPARE(choice.path, expected);
    // What the engine's views will be drawn with.
    QCOMPARE(QQuickWindow::sceneGraphBackend() == QLatin1String("software"),
             expected == drawing::Path::Software);
  }

  void theGamePageIsDrawn() {
    browser = std::make_unique<CWebBrowserEx>();
    HostedPageParams params;
    params.controlId = 170;
    params.rect = QRect(0, 0, 640, 480);
    params.parent = host.get();
    params.external = &external;
    params.trustedFrameMarkers = {"/play/game"};
    params.gamePage = true;
    params.address = server->Url("/play/game");
    QVERIFY(StartHostedPage(*browser, params));
    QWidget* view = browser->view();
    // The frame, the band and the text as laid out, and the game canvas in both its colours:
    // the path keeps bringing new frames, not only the first.
    bool green = false;
    bool purple = false;
    QImage shot;
    const auto drawn = [&] {
      shot = ScreenOf(view);
      green = green || PixelsOf(shot, qRgb(0x2f, 0xa3, 0x5a), QRect(223, 55, 300, 200)) > 50000;
      purple = purple || PixelsOf(shot, qRgb(0xa3, 0x2f, 0x8c), QRect(223, 55, 300, 200)) > 50000;
      return green && purple &&
             PixelsOf(shot, qRgb(0xc9, 0x9a, 0x44), QRect(0, 0, 640, 40)) > 25000 &&
             PixelsOf(shot, qRgb(0x6b, 0x1f, 0x24), QRect(8, 52, 202, 414)) > 2000 &&
             TextPixels(shot) > 3000;
    };
    if (!QTest::qWaitFor(drawn, 30000)) {
      const QString saved =
          QDir::temp().filePath(QStringLiteral("drawing-failure-%1.png")
                                    .arg(QString::fromLatin1(qgetenv("LAUNCHER_TEST_PATH"))));
      shot.save(saved);
      QFAIL(qPrintable(QStringLiteral("the page never showed as laid out (green %1, purple %2, "
                                      "band %3, frame %4, text %5; screen: %6)")
                           .arg(green)
                           .arg(purple)
                           .arg(PixelsOf(shot, qRgb(0xc9, 0x9a, 0x44), QRect(0, 0, 640, 40)))
                           .arg(PixelsOf(shot, qRgb(0x6b, 0x1f, 0x24), QRect(8, 52, 202, 414)))
                           .arg(TextPixels(shot))
                           .arg(saved)));
    }
  }

  void webGlFollowsTheKey() {
    QVERIFY(browser != nullptr);
    const bool expected = Flag("LAUNCHER_TEST_WEBGL");
    QCOMPARE(EvalJs(browser->view()->page(), "window.webGl").toBool(), expected);
    if (!expected) return;
    // The WebGL canvas reaches the screen too.
    QVERIFY(QTest::qWaitFor(
        [&] {
          return PixelsOf(ScreenOf(browser->view()), qRgb(51, 153, 230), QRect(220, 270, 120, 80)) >
                 8000;
        },
        30000));
  }

 private:
  std::unique_ptr<TestHttpServer> server;
  std::unique_ptr<QWidget> host;
  std::unique_ptr<CWebBrowserEx> browser;
  GameDialogCallback external{currentGame};
};

LAUNCHER_WEB_TEST_MAIN(DrawingTest)
#include "DrawingTest.moc"
