// Gauge: a horizontal progress bar, black on white with a single border and the percentage.
#pragma once

#include <QWidget>

namespace ui {

class Gauge : public QWidget {
  Q_OBJECT

 public:
  explicit Gauge(QWidget* parent = nullptr);

  int progress() const { return progress_; }
  // Held within 0..maxValue().
  void setProgress(int progress);
  int maxValue() const { return maxValue_; }
  void setMaxValue(int maxValue);
  // The percentage text as drawn, e.g. "70%".
  QString percentText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int progress_ = 0;
  int maxValue_ = 10;
};

}  // namespace ui
