// Label: a one-line caption that sizes itself to its text and shows its parent's background.
#include "ui/Label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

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

// Restoring the own font and dropping the limit first ends what an earlier shrunk or limited
// caption set up.
void Label::setCaption(std::string_view cp1252) {
  restoreOwnFont();
  rightLimit_ = nullptr;
  setText(toQt(cp1252));
  fitToText();
}

void Label::setCaptionWithin(std::string_view cp1252, std::function<int()> limit, QWidget* tooltipHolder) {
  restoreOwnFont();
  rightLimit_ = std::move(limit);
  // A holder that is being replaced loses the tooltip this label gave it.
  if (tooltipHolder_ && tooltipHolder_ != tooltipHolder) tooltipHolder_->setToolTip(QString());
  tooltipHolder_ = tooltipHolder;
  // The room changes with the parent's size (an anchored panel grows with the window).
  if (parentWidget() && !filteringParent_) {
    parentWidget()->installEventFilter(this);
    filteringParent_ = true;
  }
  setText(toQt(cp1252));
  fitToText();
}

void Label::setCaptionShrunk(std::string_view cp1252, int maxWidth) {
  setCaption(cp1252);
  QFont smaller = font();
  // A font sized in points has no pixel size, and is then left as it is.
  if (smaller.pixelSize() <= 0) return;
  // Steps of 2 px: from 16 px it tries 14, then 12, and stops at 12 even when still too wide.
  while (QFontMetrics(smaller).horizontalAdvance(text()) > maxWidth && smaller.pixelSize() > 12) {
    smaller.setPixelSize(smaller.pixelSize() - 2);
  }
  if (smaller.pixelSize() == font().pixelSize()) return;
  // The own font is saved before the smaller one replaces it, so restoreOwnFont can put it back.
  ownFont_ = font();
  shrunk_ = true;
  setFont(smaller);
}

void Label::restoreOwnFont() {
  if (!shrunk_) return;
  shrunk_ = false;
  setFont(ownFont_);
}

std::string Label::caption() const { return fromQt(text()); }

void Label::setAutoSize(bool on) {
  autoSize_ = on;
  if (on) setWordWrap(false);
  fitToText();
}

void Label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // This refit also resizes the label after setCaptionShrunk and restoreOwnFont change the font.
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
  bool elide = false;
  if (rightLimit_) {
    // Example: a limit of 300 with the label at x 100 leaves 200; a 250-pixel single line is cut
    // to 200 and elided.
    const int room = rightLimit_() - x();
    elide = lines.size() == 1 && room > 0 && width > room;
    if (elide) width = room;
  }
  resize(width, fm.height() * static_cast<int>(lines.size()));
  // Runs on each change of state, and on every fit while elided so the tooltip follows a new text.
  if (elide != elided_ || elide) showWholeAsTooltip(elide);
  elided_ = elide;
  update();
}

void Label::showWholeAsTooltip(bool on) {
  const QString tip = on ? text() : QString();
  setToolTip(tip);
  if (tooltipHolder_) tooltipHolder_->setToolTip(tip);
}

bool Label::eventFilter(QObject* watched, QEvent* event) {
  // Refits on the parent's resize only while a limit stands.
  if (watched == parentWidget() && event->type() == QEvent::Resize && rightLimit_) fitToText();
  return QLabel::eventFilter(watched, event);
}

void Label::paintEvent(QPaintEvent* event) {
  if (!elided_) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  // The label is drawn here with "…" at its cut width, where QLabel's own drawing would only clip
  // the text.
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
  style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace ui
