// Gauge: a horizontal progress bar, black on white with a single border and the percentage.
#include "ui/Gauge.h"

#include <QPainter>

namespace ui {

Gauge::Gauge(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void Gauge::setProgress(int progress) {
  progress = std::clamp(progress, 0, maxValue_);
  if (progress == progress_) return;
  progress_ = progress;
  update();
}

void Gauge::setMaxValue(int maxValue) {
  maxValue_ = std::max(1, maxValue);
  progress_ = std::clamp(progress_, 0, maxValue_);
  update();
}

QString Gauge::percentText() const {
  return QString::number(progress_ * 100 / maxValue_) + QLatin1Char('%');
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  painter.fillRect(outer, Qt::white);
  painter.setPen(Qt::black);
  painter.drawRect(outer.adjusted(0, 0, -1, -1));
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  const int barWidth = inner.width() * progress_ / maxValue_;
  const QRect bar(inner.topLeft(), QSize(barWidth, inner.height()));
  painter.fillRect(bar, Qt::black);

  // The text is drawn black over the white part and white over the bar, so it reads on both.
  // A bar too thin for any readable text shows none.
  if (inner.height() < 8) return;
  QFont f = font();
  f.setPixelSize(std::min(inner.height() - 1, 13));
  painter.setFont(f);
  const QString text = percentText();
  painter.save();
  painter.setClipRect(inner.adjusted(barWidth, 0, 0, 0));
  painter.setPen(Qt::black);
  painter.drawText(inner, Qt::AlignCenter, text);
  painter.restore();
  painter.setClipRect(bar);
  painter.setPen(Qt::white);
  painter.drawText(inner, Qt::AlignCenter, text);
}

}  // namespace ui
