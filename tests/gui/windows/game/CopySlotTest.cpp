// A second copy of the program beside a running first one: its profile slot, its game window's
// channel, tray tip and taskbar name, and a cache purge that touches its own slot only.
#include <QDir>
#include <QFile>
#include <QSystemTrayIcon>

#include "GameTestSupport.h"
#include "WebTestSupport.h"
#include "core/platform/FileLock.h"
#include "web/WebProfile.h"
#include "windows/game/GameCommandChannel.h"

using namespace gametest;

namespace {

std::string LockOf(int slot) {
  return (LauncherProfileFolder(slot) + "/launcher-copy.lock").toStdString();
}

// A disk-cache entry file of `slot`'s profile.
QString CacheEntry(int slot) {
  return LauncherProfileFolder(slot) + "/cache/Cache_Data/0123456789abcdef_0";
}

bool MakeFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write("entry") == 5;
}

}  // namespace

class CopySlotTest : public QObject {
  Q_OBJECT

  // The first copy, as far as this process can tell: the holder of slot 1's lock.
  platform::FileLock firstCopy;

 private slots:
  void initTestCase() {
    QVERIFY(QDir().mkpath(LauncherProfileFolder(1)));
    QVERIFY(firstCopy.TryLock(LockOf(1)));
  }

  void slotsBesideARunningCopy() {
    // With one copy allowed, a second start finds no slot.
    QCOMPARE(TakeLauncherProfileSlot(1), 0);
    QCOMPARE(TakeLauncherProfileSlot(0), 2);
    QCOMPARE(LauncherProfileSlot(), 2);
    QVERIFY(platform::FileLock::IsHeld(LockOf(2)));
    // Taking again (a new start-up in the same process) keeps to the lowest free slot.
    QCOMPARE(TakeLauncherProfileSlot(2), 2);
    QVERIFY(LauncherProfileFolder(2).endsWith("/webengine-2"));
  }

  void secondCopysWindowAndCachePurge() {
    QCOMPARE(LauncherProfileSlot(), 2);
    OpenPackage package;
    QVERIFY(package.Open(GamePackage(GameSettings(""))));
    GameWindow window("http://127.0.0.1:9/game");
    CGameDialog* dialog = window.get();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // The taskbar's name for the window carries the slot; the title band does not.
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("龙域 (2)"));
    QVERIFY(
        !QString::fromStdString(codepage::SystemToUtf8(dialog->GetTitleText())).contains("(2)"));
    // Outside commands for slot 2 reach this window.
    QVERIFY(dialog->GetCommandChannel() != nullptr);
    QCOMPARE(dialog->GetCommandChannel()->Name(), GameCommandChannel::SlotName(2));
    QVERIFY(GameCommandChannel::SlotName(2).endsWith("-2"));

    // The cache purge leaves the first copy's cache alone.
    QVERIFY(MakeFile(CacheEntry(1)));
    QVERIFY(MakeFile(CacheEntry(2)));
    dialog->PurgeUrlCache();
    QVERIFY(!QFile::exists(CacheEntry(2)));
    QVERIFY(QFile::exists(CacheEntry(1)));

    // The tray tip names the slot too.
    QVERIFY(dialog->OnCommand(game::ButtonIdForType(game::kTypeTray)));
    QVERIFY(dialog->GetTrayIcon() != nullptr);
    const QString tip = dialog->GetTrayIcon()->toolTip();
    QVERIFY2(tip.endsWith(" (2)"), qPrintable(tip));
  }
};

LAUNCHER_WEB_TEST_MAIN(CopySlotTest)
#include "CopySlotTest.moc"
