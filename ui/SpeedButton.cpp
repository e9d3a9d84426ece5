// SpeedButton: a small button showing a 16 x 16 picture and no caption.
#include "ui/SpeedButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

SpeedButton::SpeedButton(QWidget* parent) : QAbstractButton(parent) {
  // A tool-bar style button: clicking it leaves the focus where the operator was typing.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

void SpeedButton::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void SpeedButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  if (!picture_.isNull()) {
    const int shift = isDown() ? 1 : 0;
    const QPoint at((width() - picture_.width()) / 2 + shift, (height() - picture_.height()) / 2 + shift);
    painter.drawPixmap(at, picture_);
  }
}

}  // namespace ui
