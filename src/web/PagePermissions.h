#pragma once
// What a page may ask of the desktop: the mouse (pointer lock) for a trusted document of a game
// page; every other feature, protocol handlers, file system access and storage quota are refused.
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>
#include <utility>

class FrameRecord;

class PagePermissions : public QObject {
  Q_OBJECT
 public:
  // Both are the page's, which owns this object.
  PagePermissions(QWebEnginePage* page, const FrameRecord* frames);
  // Game and chat pages: pointer lock is granted to trusted documents.
  void SetPointerLockAllowed(bool on) { pointerLockAllowed = on; }
  // True once after the page was given the mouse (pointer lock): the next Escape is the page's,
  // which gives the mouse back, as in a browser.
  bool TakePointerLockGrant() { return std::exchange(pointerLockGranted, false); }

 private:
  void OnFeaturePermissionRequested(const QUrl& origin, QWebEnginePage::Feature feature);

  QWebEnginePage* page;
  const FrameRecord* frames;
  bool pointerLockAllowed = false;
  bool pointerLockGranted = false;
};
