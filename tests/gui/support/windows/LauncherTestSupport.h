#pragma once
// The launcher windows as start-up makes them, for the launcher, game-window and start-up tests.
#include <QImage>
#include <QtTest>
#include <memory>
#include <string>

#include "SkinTestSupport.h"
#include "skin/PackageImage.h"
#include "windows/launcher/LauncherTranslucentDlg.h"

// The launcher pair made from a package as start-up makes it, in a folder of its own, shown.
class LauncherRun {
 public:
  bool Start(const FixturePackage& package, const std::string& startParameter = "") {
    frame.reset();
    if (!openPackage.Open(package)) return false;
    QImage artwork;
    if (!LoadBitmapFromPackage(TestConfig(), "config/main1.png", artwork)) return false;
    frame =
        std::make_unique<CLauncherTranslucentDlg>(artwork, startParameter, TestConfig(), nullptr);
    if (!frame->Create()) return false;
    frame->show();
    return QTest::qWaitForWindowExposed(frame.get());
  }
  // The windows go, then the package's folder and configuration.
  void Close() {
    frame.reset();
    openPackage.Close();
  }
  ~LauncherRun() { frame.reset(); }
  CLauncherTranslucentDlg* operator->() const { return frame.get(); }
  CLauncherTranslucentDlg* get() const { return frame.get(); }

 private:
  OpenPackage openPackage;
  std::unique_ptr<CLauncherTranslucentDlg> frame;
};
