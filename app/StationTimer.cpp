// StationTimer: QTimer restarts on start(); this one does not when already running, and it never
// fires before its interval has passed.
#include "app/StationTimer.h"

namespace app {

StationTimer::StationTimer(int intervalMs, QObject* parent) : QObject(parent) {
  timer_.setInterval(intervalMs);
  // A coarse timer may fire up to 5 % early: the display would be cleared while the countdown bar
  // still shows a second left.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &StationTimer::tick);
}

void StationTimer::setEnabled(bool enabled) {
  if (enabled == timer_.isActive()) return;
  if (enabled) {
    timer_.start();
    ++periodsStarted_;
  } else {
    timer_.stop();
  }
}

}  // namespace app
