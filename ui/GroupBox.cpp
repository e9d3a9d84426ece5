// GroupBox: a framed box with its caption set into the top edge.
#include "ui/GroupBox.h"

#include <QPainter>

namespace ui {

namespace {
constexpr int kCaptionLeft = 8;  // the caption starts this far in from the left edge
}

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  setFocusPolicy(Qt::NoFocus);
}

void GroupBox::paintEvent(QPaintEvent*) {
  // Some styles draw the frame in a colour that vanishes on a coloured panel; an etched frame
  // (dark line with a light one inside it) reads on any background.
  QPainter painter(this);
  const QFontMetrics fm(font());
  const int top = fm.height() / 2;
  const QRect frame(0, top, width() - 1, height() - top - 1);
  const QColor ground = palette().color(QPalette::Window);
  painter.setPen(ground.darker(160));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.setPen(ground.lighter(140));
  painter.drawRect(frame.adjusted(1, 1, 0, 0));

  if (title().isEmpty()) return;
  const int textWidth = fm.horizontalAdvance(title());
  const QRect caption(kCaptionLeft, 0, textWidth + 2, fm.height());
  painter.fillRect(caption, ground);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}

}  // namespace ui
