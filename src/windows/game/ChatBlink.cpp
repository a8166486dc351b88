/*
 * Runs the window's step callback on each tick of a precise timer, made on the first Start and
 * parented to the window; Start restarts the period and resets the phase.
 */
#include "windows/game/ChatBlink.h"

#include <QTimer>
#include <utility>

#include "core/game/GameBridgeRules.h"

CChatBlink::CChatBlink(QObject* timerOwner, std::function<void()> onStep)
    : owner(timerOwner), step(std::move(onStep)) {}

void CChatBlink::Start() {
  if (timer == nullptr) {
    // A child timer on the owner's thread: no tick can outlive the window.
    timer = new QTimer(owner);
    timer->setInterval(game::kBlinkPeriodMs);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, owner, [this] { step(); });
  }
  timer->stop();
  // The first tick shows the blink picture.
  phase = true;
  timer->start();
}

void CChatBlink::Stop() {
  if (timer != nullptr) timer->stop();
}

bool CChatBlink::IsRunning() const { return timer != nullptr && timer->isActive(); }
