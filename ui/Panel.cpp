// Panel: a coloured container with an optional raised one-pixel bevel.
#include "ui/Panel.h"

#include <QPalette>

namespace ui {

Panel::Panel(QWidget* parent, bool bevel) : QFrame(parent), bevel_(bevel) {
  if (bevel_) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

void Panel::setColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, color);
  setPalette(p);
}

QColor Panel::color() const { return palette().color(QPalette::Window); }

}  // namespace ui
