/*
 * Gives this copy Alt+D only while it holds the lock at holderLockPath; a copy that finds it held
 * by another reruns TakeOver every second until it frees, then makes the global shortcut and
 * passes its activations on as Pressed. Unregister stops that retrying and releases the lock.
 * Sound holding stores each page's earlier mute state beside it.
 */
#include "windows/game/BossKey.h"

#include <QLoggingCategory>
#include <QTimer>

#include "core/game/GameButtonRules.h"
#include "skin/desktop/GlobalShortcut.h"
#include "web/WebBrowserEx.h"

Q_DECLARE_LOGGING_CATEGORY(lcGame)

namespace {
// How often a copy without Alt+D looks whether the copy that had it has ended (killed copies
// say nothing).
constexpr int kHolderLookMs = 1000;
}  // namespace

CBossKey::CBossKey(QObject* parent, std::string holderLock)
    : QObject(parent), holderLockPath(std::move(holderLock)) {}

void CBossKey::Register() {
  // Already registered or already waiting: a second call adds no second shortcut or timer.
  if (shortcut != nullptr || waitForHolder != nullptr) return;
  TakeOver();
}

void CBossKey::TakeOver() {
  // A lock file that cannot be made at all must not cost the window its boss key.
  if (!holder.TryLock(holderLockPath) && platform::FileLock::IsHeld(holderLockPath)) {
    // The timer is made once; its later ticks call TakeOver again, which returns here while the
    // lock stays held.
    if (waitForHolder == nullptr) {
      waitForHolder = new QTimer(this);
      waitForHolder->setInterval(kHolderLookMs);
      connect(waitForHolder, &QTimer::timeout, this, &CBossKey::TakeOver);
      waitForHolder->start();
    }
    return;
  }
  if (waitForHolder != nullptr) {
    waitForHolder->stop();
    qCInfo(lcGame) << "boss key: the copy that held Alt+D has ended; this copy takes it";
  }
  shortcut = platform::GlobalShortcut::Create(platform::GlobalShortcut::kAlt,
                                              static_cast<char>(game::kHotKeyVirtualKey), this);
  connect(shortcut, &platform::GlobalShortcut::Activated, this, &CBossKey::Pressed);
}

bool CBossKey::IsRegistered() const { return shortcut != nullptr && shortcut->IsRegistered(); }

bool CBossKey::IsHeldByAnotherCopy() const {
  return shortcut == nullptr && waitForHolder != nullptr && waitForHolder->isActive();
}

void CBossKey::Unregister() {
  if (waitForHolder != nullptr) waitForHolder->stop();
  if (shortcut != nullptr) shortcut->Unregister();
  holder.Release();
}

void CBossKey::HoldSound(const std::vector<CWebBrowser*>& pages) {
  // A second hold would record every page as muted, so the later restore would leave them all
  // silent.
  if (!mutedPages.empty()) return;
  for (CWebBrowser* page : pages) {
    mutedPages.emplace_back(page, page->IsAudioMuted());
    page->SetAudioMuted(true);
  }
}

void CBossKey::RestoreSound() {
  for (auto& [page, wasMuted] : mutedPages)
    if (page) page->SetAudioMuted(wasMuted);
  mutedPages.clear();
}
