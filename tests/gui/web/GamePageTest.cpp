// What a game page gets from its own client and a page of another site inside it does not: sound
// from the start, pointer lock and clipboard writes on the player's click (an advertisement
// writes the clipboard neither on load nor on the player's click).
#include <QClipboard>
#include <QGuiApplication>
#include <memory>

#include "WebTestSupport.h"
#include "web/ClientCall.h"
#include "web/WebUIController.h"

namespace {

// A fifth of a second of silence: 8 kHz, 8-bit, mono.
QByteArray SilentWav() {
  // Each sample is one byte, so 8000 samples a second for a fifth of a second gives 1600 samples,
  // and the data chunk is exactly 1600 bytes long.
  const int samples = 1600;
  QByteArray wav;
  // Writes the value least significant byte first, as RIFF requires: 8000 (0x1F40) goes out as 40
  // 1F 00 00.
  auto put32 = [&wav](quint32 v) {
    for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [&wav](quint16 v) {
    wav.append(char(v & 0xFF));
    wav.append(char(v >> 8));
  };
  wav.append("RIFF");
  // The RIFF size counts everything after this field: "WAVE" (4), the fmt header and body (8 + 16)
  // and the data header (8), which makes 36, plus the samples, so 36 + 1600 = 1636.
  put32(36 + samples);
  wav.append("WAVEfmt ");
  // The fields that follow are the 16-byte PCM fmt body: format 1 (PCM), one channel, 8000 samples
  // a second, a byte rate of 8000 × 1 channel × 1 byte = 8000, a block align of 1 byte and 8 bits
  // per sample.
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  wav.append("data");
  put32(samples);
  // 8-bit PCM samples are unsigned, so 0x80 is the midpoint of the wave and every sample is
  // silence.
  wav.append(QByteArray(samples, char(0x80)));
  return wav;
}

// The token AD in the iframe's src is replaced with the advertisement's address before the page is
// served. The script keeps each outcome in a window field that the test polls: the audio promise's
// result, the AudioContext state, the lock, the copy. It also collects only string messages that
// start with "ad:", which is what the frame sends.
const char kGamePage[] = R"HTML(<!DOCTYPE html><html><body style="margin:0;background:#202830">
<canvas id="c" width="300" height="200" style="display:block;background:#345"></canvas>
<iframe id="ad" src="AD" style="position:absolute;left:320px;top:0;width:300px;height:200px;border:0"></iframe>
<script>
window.audio = 'pending';
new Audio('/tone.wav').play().then(function () { window.audio = 'playing'; },
                                   function (e) { window.audio = e.name; });
var context = new AudioContext();
window.contextState = function () { return context.state; };
var c = document.getElementById('c');
document.addEventListener('pointerlockchange', function () {
  window.locked = document.pointerLockElement === c;
});
document.addEventListener('pointerlockerror', function () { window.lockError = true; });
c.addEventListener('click', function () {
  c.requestPointerLock();
  navigator.clipboard.writeText('invite-123').then(function () { window.copied = 'ok'; },
                                                   function (e) { window.copied = e.name; });
});
window.adResults = [];
window.addEventListener('message', function (e) {
  if (typeof e.data === 'string' && e.data.indexOf('ad:') === 0) window.adResults.push(e.data);
});
</script></body></html>)HTML";

// Every report goes to the parent as "ad:" plus its text. A report on load reads
// "loaded:<execCommand result>:<writeText outcome>", a click reports "copy:<outcome>", and each
// lock change or lock error reports "lock:...". The click also requests pointer lock for the pad.
const char kAdPage[] = R"HTML(<!DOCTYPE html><html><body style="margin:0">
<div id="pad" style="width:300px;height:200px;background:#333"></div><script>
function say(text) { window.parent.postMessage('ad:' + text, '*'); }
document.addEventListener('pointerlockerror', function () { say('lock:error'); });
document.addEventListener('pointerlockchange', function () { say('lock:' + !!document.pointerLockElement); });
// On load, without the player's click, it tries both ways to the clipboard.
document.addEventListener('copy', function (e) { e.clipboardData.setData('text/plain', 'ad-copy'); e.preventDefault(); });
window.addEventListener('load', function () {
  var copied = document.execCommand('copy');
  navigator.clipboard.writeText('ad-load').then(function () { say('loaded:' + copied + ':ok'); },
                                               function (e) { say('loaded:' + copied + ':' + e.name); });
});
document.getElementById('pad').addEventListener('click', function () {
  document.getElementById('pad').requestPointerLock();
  document.execCommand('copy');
  navigator.clipboard.writeText('ad-text').then(function () { say('copy:ok'); },
                                                function (e) { say('copy:' + e.name); });
});
</script></body></html>)HTML";

}  // namespace

// Both tests load the same /game page and share one server and one shown host window, which are
// created once for the whole case.
class GamePageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    server = std::make_unique<TestHttpServer>();
    QString page = QString::fromUtf8(kGamePage);
    // The advertisement is addressed under the host name "localhost" while the game page uses the
    // server's default address, so the frame counts as another site.
    page.replace("AD", QString::fromStdString(server->Url("/ad", "localhost")));
    server->Page("/game", page.toStdString());
    server->Page("/ad", kAdPage);
    // The tone is served with an audio content type so that the Audio element can play it.
    server->Raw("/tone.wav", SilentWav().toStdString(), "audio/wav");
    // Every browser that Start creates is parented to this one window.
    host = ShownHost();
    QVERIFY(host != nullptr);
  }

  void cleanupTestCase() {
    // The host is released before the server, so no page is still loading from a server that has
    // gone.
    host.reset();
    server.reset();
  }

  // The same page, started once with gamePage set and once without, shows the difference in
  // autoplay. Only the game page's play() resolves and only its AudioContext runs.
  void soundStartsWithTheGamePageOnly() {
    auto game = Start(true);
    QWebEnginePage* page = game->view()->page();
    QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page, "window.audio").toString(), QStringLiteral("playing"),
                              20000);
    QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page, "contextState()").toString(), QStringLiteral("running"),
                              20000);
    // Any other page of the program (the login page, a pop-up) waits for the player, as a browser
    // does.
    auto other = Start(false);
    // A rejected play() stores the error's name, so NotAllowedError here means the engine wanted a
    // gesture first.
    QTRY_COMPARE_WITH_TIMEOUT(EvalJs(other->view()->page(), "window.audio").toString(),
                              QStringLiteral("NotAllowedError"), 20000);
    // This is read once without retrying: the audio rejection seen just before shows that the
    // page's script has already run, and the context was created without a gesture.
    QCOMPARE(EvalJs(other->view()->page(), "contextState()").toString(),
             QStringLiteral("suspended"));
  }

  void pointerLockAndClipboardFollowTheClickInTheGameOnly() {
    // Emptying the clipboard lets the later check for an empty string show that nothing on load
    // wrote to it.
    QGuiApplication::clipboard()->clear();
    auto game = Start(true);
    QWebEnginePage* page = game->view()->page();
    // Pointer lock goes to the page that has the keyboard focus, as the player's click gives it.
    host->activateWindow();
    game->view()->setFocus();
    QTRY_VERIFY(game->view()->focusProxy()->hasFocus());
    // The advertisement's tries on load reach nothing.
    QTRY_VERIFY_WITH_TIMEOUT(
        EvalJs(page, "window.adResults.join(',')").toString().contains("loaded:"), 20000);
    const QString onLoad = EvalJs(page, "window.adResults.join(',')").toString();
    // "false" is execCommand's result and NotAllowedError is writeText's rejection, so both ways
    // to the clipboard failed.
    QVERIFY2(onLoad.contains("loaded:false:NotAllowedError"), qPrintable(onLoad));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // The point (100,100) lies inside the 300×200 canvas. Clicks repeat until the lock arrives,
    // because a single synthetic click may land before the view takes input.
    QVERIFY(ClickPageUntil(game.get(), QPoint(100, 100),
                           [&] { return EvalJs(page, "window.locked === true").toBool(); }));
    QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page, "window.copied").toString(), QStringLiteral("ok"),
                              20000);
    // The clipboard is read from the system, so the page's promise alone does not prove the text
    // got there.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("invite-123"),
                              20000);
    // Escape gives the mouse back.
    QTest::keyClick(game->view()->focusProxy(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(page, "window.locked === false").toBool(), 20000);

    // A frame of another site gets neither.
    QVERIFY(ClickPageUntil(game.get(), QPoint(420, 100), [&] {
      return EvalJs(page, "window.adResults.join(',')").toString().contains("copy:");
    }));
    const QString results = EvalJs(page, "window.adResults.join(',')").toString();
    QVERIFY2(results.contains("copy:NotAllowedError"), qPrintable(results));
    // The engine grants the mouse to the page as a whole; a frame of another site gives it back
    // at once, and the game never holds it meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(
        EvalJs(page, "window.adResults.join(',')").toString().contains("lock:"), 20000);
    const QString lockResults = EvalJs(page, "window.adResults.join(',')").toString();
    // The frame may report "lock:false" or "lock:error", but never "lock:true".
    QVERIFY2(!lockResults.contains("lock:true"), qPrintable(lockResults));
    QTRY_VERIFY_WITH_TIMEOUT(EvalJs(page, "document.pointerLockElement === null").toBool(), 20000);
    QCOMPARE(EvalJs(page, "window.locked").toBool(), false);
    // The game's earlier text is still there, so the advertisement's execCommand and writeText on
    // click both left the clipboard alone.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("invite-123"));
  }

 private:
  // Both tests pass the same address; only gamePage decides what the page gets. Returns null when
  // StartHostedPage fails.
  std::unique_ptr<CWebBrowserEx> Start(bool gamePage) {
    auto browser = std::make_unique<CWebBrowserEx>();
    HostedPageParams params;
    params.controlId = 170;
    params.rect = QRect(0, 0, 640, 480);
    params.parent = host.get();
    params.external = &external;
    params.trustedFrameMarkers = {"/play/game"};
    params.gamePage = gamePage;
    params.address = server->Url("/game");
    if (!StartHostedPage(*browser, params)) return nullptr;
    return browser;
  }

  std::unique_ptr<TestHttpServer> server;
  std::unique_ptr<QWidget> host;
  GameDialogCallback external{currentGame};
};

LAUNCHER_WEB_TEST_MAIN(GamePageTest)
#include "GamePageTest.moc"
