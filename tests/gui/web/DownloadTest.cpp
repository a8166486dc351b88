// A page's downloads in a hosted browser: what the save dialog offers and where it starts, one
// question at a time, and nothing saved when the player cancels.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "WebTestSupport.h"
#include "core/platform/SaveDialog.h"
#include "web/WebBrowserEx.h"
#include "web/WebProfile.h"

// Each slot drives a hosted browser against the local test server and checks what the save dialog
// is asked and what lands on disk. The server and the shown host window are shared by every slot;
// each browser is made per slot by Start.
class DownloadTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    server = std::make_unique<TestHttpServer>();
    server->Page("/plain", "<html><body>plain</body></html>");
    // A plain attachment whose suggested name is update.bin; its bytes are compared against the
    // saved file later.
    server->Raw("/update.bin", "PAYLOAD-BYTES", "application/octet-stream",
                {{"Content-Disposition", "attachment; filename=\"update.bin\""}});
    // Both /dot1 and /dot2 suggest a name that climbs out of the folder and starts with a dot;
    // /dot2 uses the percent-encoded filename* form, so the slashes arrive encoded.
    server->Raw("/dot1", "export PATH=/evil", "application/octet-stream",
                {{"Content-Disposition", "attachment; filename=\"../../.bashrc\""}});
    server->Raw("/dot2", "export PATH=/evil", "application/octet-stream",
                {{"Content-Disposition", "attachment; filename*=UTF-8''..%2F..%2F.bash_profile"}});
    std::string frames;
    // Fourteen iframes, each fetching /update.bin under a distinct query, make one page start
    // fourteen downloads at once; downloadsAreAskedOneAtATime waits for exactly 14 requests.
    for (int i = 0; i < 14; ++i)
      frames += "<iframe src='/update.bin?n=" + std::to_string(i) + "'></iframe>";
    server->Page("/downloads", "<!DOCTYPE html><html><body>" + frames + "</body></html>");
    // Every browser from Start is parented to this window, and the dialog's owner is compared
    // against it.
    host = ShownHost(QStringLiteral("游戏"));
    QVERIFY(host != nullptr);
  }

  void cleanupTestCase() {
    host.reset();
    server.reset();
  }

  // A page's download never offers a hidden file (a login script) nor a place outside the folder.
  void downloadsNeverOfferAHiddenFile() {
    // Each question put to the save dialog adds one entry to save.seen, carrying the suggested
    // path and the owner.
    SaveAnswers save;
    auto browser = Start("/plain");
    QStringList offered;
    for (const char* path : {"/dot1", "/dot2", "/update.bin"}) {
      // Earlier questions stay in seen, so counting beforehand lets the wait see only this
      // navigation's question.
      const std::size_t before = save.seen.size();
      browser->Navigate(server->Url(path));
      QTRY_VERIFY_WITH_TIMEOUT(save.seen.size() > before, 20000);
      // Only the file name is kept, so '../../.bashrc' must come out as 'bashrc': both the climb
      // and the leading dot are gone.
      offered << QFileInfo(QString::fromStdString(save.seen.back().suggestedPath)).fileName();
    }
    QCOMPARE(offered, (QStringList{"bashrc", "bash_profile", "update.bin"}));
  }

  void downloadsAskWhereAndCancelSavesNothing() {
    QTemporaryDir target;
    SaveAnswers save;
    // The QPointer turns null if the engine deletes the request, so every later wait checks isNull
    // before reading state.
    QPointer<QWebEngineDownloadRequest> last;
    // Only the latest request is kept; the connection is dropped at the end so the lambda holding
    // a reference to the local `last` does not outlive it.
    QMetaObject::Connection watch =
        connect(LauncherProfile(), &QWebEngineProfile::downloadRequested, this,
                [&last](QWebEngineDownloadRequest* d) { last = d; });
    auto browser = Start("/plain");

    // A non-empty answer is the path the player picks; clearing it further down stands for a
    // cancel.
    save.answer = target.filePath(QStringLiteral("chosen.bin")).toStdString();
    browser->Navigate(server->Url("/update.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(save.seen.size(), std::size_t{1}, 20000);
    QVERIFY(
        QString::fromStdString(save.seen[0].suggestedPath).endsWith(QStringLiteral("/update.bin")));
    // The dialog is owned by the host window that the browser was parented to.
    QCOMPARE(static_cast<QWidget*>(save.seen[0].owner), host.get());
    QTRY_VERIFY_WITH_TIMEOUT(
        !last.isNull() && last->state() == QWebEngineDownloadRequest::DownloadCompleted, 20000);
    QFile saved(target.filePath(QStringLiteral("chosen.bin")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("PAYLOAD-BYTES"));
    // The saved file must carry no execute bit for owner, group or others.
    QVERIFY(!(saved.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));

    // An empty answer is a cancel.
    save.answer.clear();
    browser->Navigate(server->Url("/update.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(save.seen.size(), std::size_t{2}, 20000);
    // isFinished is true for a cancelled download as well as a completed one, so this waits for
    // the refusal to settle.
    QTRY_VERIFY_WITH_TIMEOUT(!last.isNull() && last->isFinished(), 20000);
    // Hidden files are listed too, so a dot-file written anywhere in the folder would show up
    // here.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chosen.bin"});
    // The cancel must write nothing at the suggested path either.
    QVERIFY(!QFile::exists(QString::fromStdString(save.seen[1].suggestedPath)));
    disconnect(watch);
  }

  // Many downloads at once: one question at a time, asked after the engine's signal; eight are
  // held, the rest refused; every request ends accepted or cancelled.
  void downloadsAreAskedOneAtATime() {
    // Each question is held with its answer callback still uncalled, so the test chooses when and
    // how each one is answered.
    struct Held {
      platform::SaveDialogRequest request;
      platform::SaveDialogAnswer done;
    };
    std::vector<Held> asked;
    // open counts questions asked but not yet answered, and mostOpen records its peak, which must
    // stay 1.
    int open = 0;
    int mostOpen = 0;
    // SetSaveDialogHandler returns the handler it replaced; the destructor puts that handler back
    // even when a failed check returns early from the slot.
    struct Restore {
      platform::SaveDialogHandler previous;
      ~Restore() { platform::SetSaveDialogHandler(std::move(previous)); }
    } restore{platform::SetSaveDialogHandler(
        [&](const platform::SaveDialogRequest& request, platform::SaveDialogAnswer done) {
          asked.push_back({request, std::move(done)});
          mostOpen = std::max(mostOpen, ++open);
        })};
    std::vector<QPointer<QWebEngineDownloadRequest>> requests;
    // A local context object, so the connection ends when the slot returns.
    QObject watch;
    connect(LauncherProfile(), &QWebEngineProfile::downloadRequested, &watch,
            [&requests](QWebEngineDownloadRequest* d) { requests.push_back(d); });
    QTemporaryDir target;
    auto browser = Start("/downloads");
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), std::size_t{14}, 30000);
    // All 14 engine requests have arrived while only one question has been asked.
    QCOMPARE(asked.size(), std::size_t{1});
    // The callback is moved into a local before it is called, because answering may ask the next
    // question and push_back could reallocate asked under the element; open drops first so a
    // question asked from inside done does not count as a second open one.
    auto finish = [&](std::size_t index, const std::string& chosen) {
      --open;
      platform::SaveDialogAnswer done = std::move(asked[index].done);
      done(chosen);
    };
    // The first is saved, long after the engine's signal returned.
    finish(0, target.filePath(QStringLiteral("first.bin")).toStdString());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target.filePath(QStringLiteral("first.bin"))), 20000);
    // Questions 2 to 8 each arrive only after the previous one is answered; each is cancelled with
    // an empty answer.
    for (std::size_t i = 1; i < 8; ++i) {
      QTRY_COMPARE_WITH_TIMEOUT(asked.size(), i + 1, 20000);
      finish(i, {});
    }
    QCOMPARE(mostOpen, 1);
    // The six requests beyond eight must end without a question; a null pointer means the engine
    // already deleted the request.
    for (const auto& download : requests) {
      QTRY_VERIFY_WITH_TIMEOUT(download.isNull() || download->isFinished(), 20000);
    }
    // Of 14 requests, 8 were asked and the remaining 6 were refused.
    QCOMPARE(asked.size(), std::size_t{8});
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"first.bin"});
  }

  // The save dialog starts in the downloads folder when there is one, else in the home folder,
  // never in the working folder beside the package.
  void downloadsStartInTheDownloadsFolderOrHome() {
    QTemporaryDir home;
    // qgetenv returns a null array when a variable is unset, so config.isNull tells unset apart
    // from empty and the restore puts back the same state.
    struct Restore {
      QByteArray home = qgetenv("HOME");
      QByteArray config = qgetenv("XDG_CONFIG_HOME");
      QString working = QDir::currentPath();
      ~Restore() {
        QDir::setCurrent(working);
        qputenv("HOME", home);
        if (config.isNull())
          qunsetenv("XDG_CONFIG_HOME");
        else
          qputenv("XDG_CONFIG_HOME", config);
      }
    } restore;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("work")));
    // The working folder sits inside the fake home, so a dialog that started there would show up
    // as home/work.
    QVERIFY(QDir::setCurrent(home.filePath(QStringLiteral("work"))));
    SaveAnswers save;
    auto browser = Start("/plain");
    // Returns the folder of the suggested path, or a marker when no question came; the marker has
    // no canonical path, so it fails every comparison below.
    auto offered = [&]() -> QString {
      const std::size_t before = save.seen.size();
      browser->Navigate(server->Url("/update.bin"));
      if (!QTest::qWaitFor([&] { return save.seen.size() > before; }, 20000))
        return QStringLiteral("(not asked)");
      return QFileInfo(QString::fromStdString(save.seen.back().suggestedPath)).absolutePath();
    };
    // Canonical paths are compared, since the temporary folder may sit behind a symlink.
    const QString homeFolder = QFileInfo(home.path()).canonicalFilePath();

    const QString withoutDownloads = offered();
    // Downloads is created between probes, so the same server download is offered once without it
    // and once with it.
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Downloads")));
    const QString withDownloads = offered();
    // A desktop whose folder setting names the working folder.
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config")));
    QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // The desktop setting names $HOME/work, the working folder, as the download folder; the
    // expected start is still home.
    dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/work\"\n");
    dirs.close();
    const QString namingWorking = offered();

    QCOMPARE(QFileInfo(withoutDownloads).canonicalFilePath(), homeFolder);
    QCOMPARE(QFileInfo(withDownloads).canonicalFilePath(),
             homeFolder + QStringLiteral("/Downloads"));
    QCOMPARE(QFileInfo(namingWorking).canonicalFilePath(), homeFolder);
  }

 private:
  // Returns null if StartHostedPage reports failure; the control id and the 640×480 rect match
  // those used by the other web tests.
  std::unique_ptr<CWebBrowserEx> Start(const std::string& path) {
    auto browser = std::make_unique<CWebBrowserEx>();
    HostedPageParams params;
    params.controlId = 170;
    params.rect = QRect(0, 0, 640, 480);
    params.parent = host.get();
    params.address = server->Url(path);
    if (!StartHostedPage(*browser, params)) return nullptr;
    return browser;
  }

  std::unique_ptr<TestHttpServer> server;
  std::unique_ptr<QWidget> host;
};

LAUNCHER_WEB_TEST_MAIN(DownloadTest)
#include "DownloadTest.moc"
