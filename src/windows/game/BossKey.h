#pragma once
// The game window's boss key: Alt+D from the desktop's global shortcuts, and the silence it
// brings: the pages' sound is held while the window is hidden by it and given back after.
// Of the user's running copies one at a time asks the desktop for Alt+D (the holder of a lock
// shared by the copies); when it ends, another takes over within a second.
#include <QObject>
#include <QPointer>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/FileLock.h"

class CWebBrowser;
class QTimer;
namespace platform {
class GlobalShortcut;
}  // namespace platform

class CBossKey : public QObject {
  Q_OBJECT

 public:
  // `holderLock`: the file whose lock makes a copy the one that asks for Alt+D.
  CBossKey(QObject* parent, std::string holderLock);

  // Asks the desktop for Alt+D, once, or waits for the copy that has it to end; taken by
  // another program or no global keys on this desktop, the window works without it. Pressed
  // follows every press this copy receives.
  void Register();
  // True while Alt+D is this copy's.
  bool IsRegistered() const;
  // True while another running copy holds Alt+D for all of them.
  bool IsHeldByAnotherCopy() const;
  // Gives Alt+D back (before a new copy of the program takes it).
  void Unregister();

  // Mutes `pages`, keeping what each had; nothing while the sound is held already.
  void HoldSound(const std::vector<CWebBrowser*>& pages);
  // Gives each page the sound it had, so a page muted before stays muted.
  void RestoreSound();
  bool IsSoundHeld() const { return !mutedPages.empty(); }

 signals:
  void Pressed();

 private:
  void TakeOver();

  std::string holderLockPath;
  platform::FileLock holder;
  QTimer* waitForHolder = nullptr;                                 // child of this object
  platform::GlobalShortcut* shortcut = nullptr;                    // child of this object
  std::vector<std::pair<QPointer<CWebBrowser>, bool>> mutedPages;  // page, muted before
};
