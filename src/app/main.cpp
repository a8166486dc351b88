#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/LauncherApp.h"
#include "app/QtMessageBox.h"
#include "app/QtSaveDialog.h"
#include "app/SkinPreview.h"
#include "core/app/CommandLine.h"
#include "core/check/CheckReport.h"
#include "core/check/PackageCheck.h"
#include "core/net/BackgroundWork.h"
#include "core/net/CaBundle.h"
#include "core/platform/Fonts.h"
#include "core/platform/Graphics.h"
#include "core/platform/Memory.h"
#include "core/platform/MessageBox.h"
#include "core/platform/TerminationSignal.h"
#include "core/platform/WindowSystem.h"
#include "skin/PackageImage.h"
#include "web/PopupWindow.h"
#include "web/PopupWindowFactory.h"
#include "web/WebProfile.h"
#include "windows/game/GameCommandChannel.h"
#include "windows/game/GameDialog.h"

namespace {

// The longest a termination request may wait for the program to end by itself.
constexpr int kTerminationGraceMs = 700;

// A termination request from the system ends the run at any stage: the open windows' and message
// boxes' runs end at once (no close question, no restart), and a window or box that comes up
// afterwards ends as soon as its run begins.
class TerminationWatch : public QObject {
 public:
  explicit TerminationWatch(QApplication& app) : QObject(&app) {
    const int handle = platform::TerminationRequestHandle();
    if (handle < 0) return;
    platform::EnforceTerminationDeadline(kTerminationGraceMs, 0);
    auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
      platform::TakeTerminationRequests();
      if (!ending) {
        ending = true;
        qApp->installEventFilter(this);
      }
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) dialog->done(QDialog::Rejected);
      }
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow()) {
        QPointer<QDialog> shown(dialog);
        QMetaObject::invokeMethod(
            this,
            [shown] {
              if (shown) shown->done(QDialog::Rejected);
            },
            Qt::QueuedConnection);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool ending = false;
};

// Exit code when the display goes away under the running program.
constexpr int kExitDisplayLost = 3;
bool leavingNormally = false;

// Qt ends the process with exit() when the display connection breaks (the X server ended, the
// session closed), from inside a window's run. The exit handlers would then tear down objects
// whose windows live on a connection that is gone; end at once instead, with a code of our own.
void OnExitFromInsideRun() {
  if (leavingNormally) return;
  std::fputs("Launcher: the display connection was lost\n", stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(kExitDisplayLost);
}

// Messages while the window system is brought up: the platform plugin's own remarks are held
// back, and a fatal failure ends the run with one line naming its cause and exit code 1.
// Once the application object stands, only fatal messages are taken here (the browser engine
// brings up its OpenGL context later); the rest go to the handler that was there before.
bool displayUnreachable = false;
bool applicationUp = false;
QtMessageHandler previousHandler = nullptr;
void ReportStartFailure(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (applicationUp && type != QtFatalMsg && previousHandler != nullptr) {
    previousHandler(type, context, text);
    return;
  }
  const bool platformRemark = context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
  if (platformRemark && text.contains(QLatin1String("could not connect to display")))
    displayUnreachable = true;
  if (type == QtFatalMsg) {
    if (displayUnreachable) {
      std::fputs(
          "Launcher: no display to open the windows on (is DISPLAY set and the X server "
          "running?); --check and --preview need none\n",
          stderr);
    } else {
      // Only the fatal message's first line: Qt's plugin list that may follow says nothing.
      const QString cause = text.section(QLatin1Char('\n'), 0, 0).trimmed();
      std::fprintf(stderr, "Launcher: cannot go on: %s\n", qPrintable(cause));
    }
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (platformRemark && type != QtCriticalMsg) return;
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The operator's client name (its package name) for the windows' class and app id: letters,
// digits and '.', '+', '-', '_'; anything else keeps the generic name.
QString ClientName() {
  const QString name = qEnvironmentVariable("LAUNCHER_CLIENT_NAME");
  static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.+_-]{0,63}$"));
  return valid.match(name).hasMatch() ? name : QString();
}

// The operator's icon from a PNG file, at the sizes window systems show (at most 128 pixels a
// side: X11 drops a window icon whose data does not fit in one request, and a 256-pixel one
// does not); null when the file is no image.
QIcon ClientIcon(const QString& path) {
  const QImage image(path);
  if (path.isEmpty() || image.isNull()) return QIcon();
  QIcon icon;
  for (const int size : {128, 64, 48, 32, 24, 16}) {
    if (size > image.width() && size > image.height() && size != 16) continue;
    icon.addPixmap(QPixmap::fromImage(
        image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  return icon;
}

// Where the windows will be X11 windows: the session is not Wayland, or the user chose xcb.
bool OnX11() {
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  if (chosen.isEmpty()) return true;
  return chosen.startsWith("xcb");
}

}  // namespace

namespace {

// `Launcher --command <id>`: hands one outside command to the running game window.
int SendOutsideCommand(int argc, char** argv, const std::string& idText, int slot) {
  QCoreApplication app(argc, argv);
  const int id = idText.empty() ? 0 : GameCommandChannel::AcceptedCommand(idText);
  if (id == 0) {
    std::fprintf(stderr, "usage: %s --command 1526|1527|1528|1530 [--slot N]\n", argv[0]);
    return 2;
  }
  std::string failure;
  if (!GameCommandChannel::SendToCopy(id, slot, &failure)) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  return 0;
}

// `Launcher --check`: the package's report on stdout; the exit code says whether it is sound.
int CheckPackage(const cli::Options& options) {
  const packagecheck::Report report = packagecheck::CheckPackageFile(
      options.packagePath, DecodePackageImage, platform::CharactersWithoutFont);
  const std::string text =
      options.json ? packagecheck::FormatJson(report) : packagecheck::FormatText(report);
  std::fputs(text.c_str(), stdout);
  return report.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Options options = cli::ParseCommandLine(argc, argv);
  switch (options.mode) {
    case cli::Mode::Help:
      std::fputs(cli::UsageText("Launcher").c_str(), stdout);
      return 0;
    case cli::Mode::Version:
      std::fputs(cli::VersionText().c_str(), stdout);
      return 0;
    case cli::Mode::Misuse:
      std::fputs(cli::MisuseText("Launcher", options.error).c_str(), stderr);
      return 2;
    case cli::Mode::Command:
      return SendOutsideCommand(argc, argv, options.commandId, options.commandSlot);
    case cli::Mode::Check:
      return CheckPackage(options);
    case cli::Mode::Preview: {
      // No display and no network: the skin is drawn off screen and no page is loaded.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      // The off-screen platform's remarks (no window masks, no runtime folder) say nothing
      // about the package; only real failures are passed on.
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
          std::fprintf(stderr, "%s\n", qPrintable(text));
      });
      QApplication app(argc, argv);
      return RunSkinPreview(options.previewDir, options.previewWidth ? options.previewWidth : 1280,
                            options.previewHeight ? options.previewHeight : 800);
    }
    case cli::Mode::Run:
      break;
  }
  // Chromium refuses to run as root with its sandbox on.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // A game hidden by the boss key or in the tray keeps its timers (heartbeats, keep-alives).
  ApplyEngineSwitches();
  InstallPopupWindowFactory(&CPopupWindow::Factory());
  platform::ReturnLargeBlocksToSystem();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  platform::PreferSessionWindowSystem();
  // The browser engine ends the process when it gets no OpenGL context; name what is missing
  // before it starts.
  if (OnX11() && qgetenv("QT_XCB_GL_INTEGRATION") == QByteArrayLiteral("none")) {
    std::fputs(
        "Launcher: no OpenGL for the display: QT_XCB_GL_INTEGRATION=none turns it off, and "
        "the browser engine cannot run without it; unset the variable\n",
        stderr);
    return 1;
  }
  if (OnX11() && qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) {
    const std::string missing = platform::MissingOpenGl();
    if (!missing.empty()) {
      std::fprintf(stderr,
                   "Launcher: no OpenGL for the display: %s is missing; install Mesa "
                   "(libgl1-mesa-dri and libglx-mesa0 on Debian and Ubuntu, mesa-dri-drivers on "
                   "Fedora) or the graphics card's driver\n",
                   missing.c_str());
      return 1;
    }
  }
  // The operator's client shows under its own name: the X11 window class (instance and class)
  // and the Wayland app id. The browser profile stays in the program's own data folder.
  const QString clientName = ClientName();
  if (!clientName.isEmpty()) {
    QCoreApplication::setApplicationName(clientName);
    QGuiApplication::setDesktopFileName(clientName);
    qputenv("RESOURCE_NAME", clientName.toLocal8Bit());
  }
  // Qt gives up with a fatal message (and an abort) when the windows or the engine's OpenGL
  // context cannot be brought up; say why in one line.
  previousHandler = qInstallMessageHandler(ReportStartFailure);
  QApplication app(argc, argv);
  applicationUp = true;
  // The windows run one after the other; closing one must not end the next one's run.
  app.setQuitOnLastWindowClosed(false);
  const QIcon clientIcon = ClientIcon(qEnvironmentVariable("LAUNCHER_CLIENT_ICON"));
  app.setWindowIcon(!clientIcon.isNull() ? clientIcon
                                         : QIcon(QStringLiteral(":/launcher/icon.png")));
  // HTTPS lookups trust the system's certificate authorities, wherever the distribution keeps
  // them.
  net::UseSystemCaBundle();
  // Test hook: message boxes are recorded in the named file and answered instead of shown.
  const QByteArray messageLog = qgetenv("LAUNCHER_MESSAGE_LOG");
  if (messageLog.isEmpty())
    platform::SetMessageBoxHandler(ShowQtMessageBox);
  else
    platform::SetMessageBoxHandler(MessageLogHandler(
        messageLog.toStdString(), qgetenv("LAUNCHER_MESSAGE_ANSWER") == QByteArrayLiteral("ok")));
  platform::SetSaveDialogHandler(AskQtSavePath);
  new TerminationWatch(app);
  theApp.SetGameWindowRunner(RunGameDialog);

  std::atexit(OnExitFromInsideRun);

  theApp.InitInstance(argc, argv);
  const int code = theApp.ExitInstance();
  leavingNormally = true;
  // Requests still in flight were cancelled with their windows; one that will not end must not
  // meet the libraries' exit-time clean-up.
  net::CancelBackgroundWork();
  if (!net::WaitForBackgroundWork(std::chrono::milliseconds(500))) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
