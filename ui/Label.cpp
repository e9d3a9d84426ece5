// Label: a one-line caption that sizes itself to its text and shows its parent's background.
#include "ui/Label.h"

#include <QEvent>
#include <QFontMetrics>

#include "ui/Text.h"

namespace ui {

Label::Label(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(false);
  setMargin(0);
  setIndent(0);
  setContentsMargins(0, 0, 0, 0);
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
}

void Label::setCaption(std::string_view cp1252) {
  if (shrunk_) {
    shrunk_ = false;
    setFont(ownFont_);
  }
  setText(toQt(cp1252));
  fitToText();
}

void Label::setCaptionWithin(std::string_view cp1252, int maxWidth) {
  setCaption(cp1252);
  QFont smaller = font();
  if (smaller.pixelSize() <= 0) return;
  while (QFontMetrics(smaller).horizontalAdvance(text()) > maxWidth && smaller.pixelSize() > 12) {
    smaller.setPixelSize(smaller.pixelSize() - 2);
  }
  if (smaller.pixelSize() == font().pixelSize()) return;
  ownFont_ = font();
  shrunk_ = true;
  setFont(smaller);
}

std::string Label::caption() const { return fromQt(text()); }

void Label::setAutoSize(bool on) {
  autoSize_ = on;
  if (on) setWordWrap(false);
  fitToText();
}

void Label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) fitToText();
}

void Label::fitToText() {
  if (!autoSize_) return;
  // The text's own extent: advance width by the font's line height, with no margins, so that
  // the label's place is exactly its design place.
  QFontMetrics fm(font());
  int width = 0;
  const QStringList lines = text().split(QLatin1Char('\n'));
  for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
  resize(width, fm.height() * static_cast<int>(lines.size()));
}

}  // namespace ui
