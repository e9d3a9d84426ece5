// StationTimer: QTimer restarts on start(); this one does not when already running.
#include "app/StationTimer.h"

namespace app {

StationTimer::StationTimer(int intervalMs, QObject* parent) : QObject(parent) {
  timer_.setInterval(intervalMs);
  timer_.setTimerType(Qt::CoarseTimer);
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
