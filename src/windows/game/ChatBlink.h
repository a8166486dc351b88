#pragma once
// The chat button's blink: the window's timer and the phase its next step shows. What a step
// does is the window's.
#include <functional>

class QObject;
class QTimer;

class CChatBlink {
 public:
  // `timerOwner` parents the timer, made at the first start; `onStep` runs on each of its ticks.
  CChatBlink(QObject* timerOwner, std::function<void()> onStep);
  CChatBlink(const CChatBlink&) = delete;
  CChatBlink& operator=(const CChatBlink&) = delete;

  // Starts the blink over: the next step shows the blink picture.
  void Start();
  void Stop();
  bool IsRunning() const;
  // The picture the next step shows: true for the blink picture. Advance moves to the other.
  bool Phase() const { return phase; }
  void Advance() { phase = !phase; }
  // Null until the first start.
  const QTimer* Timer() const { return timer; }

 private:
  QObject* owner;
  std::function<void()> step;
  QTimer* timer = nullptr;  // child of `owner`
  bool phase = false;
};
