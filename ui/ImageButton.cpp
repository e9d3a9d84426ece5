// ImageButton: a button that is only its picture, used as a status icon.
#include "ui/ImageButton.h"

#include <QPainter>

namespace ui {

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

void ImageButton::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  const int shift = isDown() ? 1 : 0;
  painter.drawPixmap((width() - picture_.width()) / 2 + shift, (height() - picture_.height()) / 2 + shift,
                     picture_);
}

}  // namespace ui
