// A message timer whose enabling keeps a running period, as the check display relies on.
#pragma once

#include <QObject>
#include <QTimer>

namespace app {

class StationTimer : public QObject {
  Q_OBJECT

 public:
  explicit StationTimer(int intervalMs, QObject* parent = nullptr);

  // Enabling a timer that is already enabled changes nothing (its running period is not
  // restarted); disabling stops it; a later enabling starts a fresh period.
  void setEnabled(bool enabled);
  bool enabled() const { return timer_.isActive(); }

  void setInterval(int ms) { timer_.setInterval(ms); }
  int interval() const { return timer_.interval(); }
  Qt::TimerType timerType() const { return timer_.timerType(); }
  // Milliseconds left in the running period, -1 when disabled.
  int remainingTime() const { return timer_.remainingTime(); }
  // How many times a fresh period has been started; lets tests see a period was not restarted.
  int periodsStarted() const { return periodsStarted_; }

 signals:
  void tick();

 private:
  QTimer timer_;
  int periodsStarted_ = 0;
};

}  // namespace app
