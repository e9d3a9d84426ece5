// Image: a picture drawn scaled into the widget keeping its proportions.
#include "ui/Image.h"

#include <QPainter>

namespace ui {

// Translucent and not auto-filled, so the parent's background shows in the margins the scaled
// picture leaves; it never takes the focus.
Image::Image(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
}

void Image::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

QRect Image::pictureRect() const {
  if (picture_.isNull()) return {};
  // Example: a 200×100 picture in a 100×100 widget scales to 100×50 and sits at (0, 25).
  QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void Image::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(pictureRect(), picture_);
}

}  // namespace ui
