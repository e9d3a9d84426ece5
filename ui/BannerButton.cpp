// BannerButton: a coloured push button with a glyph left of its caption.
#include "ui/BannerButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "ui/Text.h"

namespace ui {

namespace {
constexpr int kGlyphGap = 2;   // pixels between glyph and caption
constexpr int kRightInset = 4;  // pixels kept free at the right edge when placed right
}  // namespace

BannerButton::BannerButton(QWidget* parent) : QAbstractButton(parent) {
  // StrongFocus takes the focus both from Tab and from a click, so keyPressEvent can see Enter.
  setFocusPolicy(Qt::StrongFocus);
  // WA_Hover makes Qt deliver hover events and repaint the button as the mouse enters and leaves.
  setAttribute(Qt::WA_Hover);
}

// toQt converts the cp1252 caption; QAbstractButton keeps it as its text.
void BannerButton::setCaption(std::string_view cp1252) {
  // QAbstractButton takes "&x" as the mnemonic and installs the Alt+x shortcut itself.
  setText(toQt(cp1252));
  update();
}

// The caption goes back through fromQt, so it is returned in cp1252.
std::string BannerButton::caption() const { return fromQt(text()); }

void BannerButton::setColor(const QColor& color) {
  QPalette p = palette();
  // Both the Button and Window roles are set; color() reads only Button.
  p.setColor(QPalette::Button, color);
  p.setColor(QPalette::Window, color);
  setPalette(p);
  update();
}

QColor BannerButton::color() const { return palette().color(QPalette::Button); }

void BannerButton::setGlyph(const QPixmap& picture, int glyphCount) {
  picture_ = picture;
  // Clamped to at least 1 so that glyph() never divides by zero.
  glyphCount_ = std::max(1, glyphCount);
  update();
}

void BannerButton::setFlat(bool flat) {
  flat_ = flat;
  update();
}

void BannerButton::setPlacedRight(bool right) {
  placedRight_ = right;
  update();
}

void BannerButton::keyPressEvent(QKeyEvent* event) {
  // Auto-repeats are ignored, so holding Enter clicks only once; every other key, Space included,
  // goes to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    event->accept();
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

QPixmap BannerButton::glyph() const {
  if (picture_.isNull()) return {};
  if (glyphCount_ == 1) return picture_;
  // Example: a 48-pixel-wide picture with count 2 gives w 24, and a disabled button shows columns
  // 24 to 47; counts above two still show only the first two slots.
  const int w = picture_.width() / glyphCount_;
  const int index = (!isEnabled() && glyphCount_ >= 2) ? 1 : 0;
  return picture_.copy(index * w, 0, w, picture_.height());
}

QSize BannerButton::sizeHint() const {
  const QPixmap g = glyph();
  const QFontMetrics fm(font());
  QString shown = text();
  // The "&" markers are removed so the mnemonic sign is not measured; 8 pixels are added in both
  // directions as padding.
  shown.remove(QLatin1Char('&'));
  int w = fm.horizontalAdvance(shown) + (g.isNull() ? 0 : g.width() + kGlyphGap) + 8;
  int h = std::max(fm.height(), g.height()) + 8;
  return {w, h};
}

void BannerButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  const QColor face = color();
  painter.fillRect(r, face);

  // A checked button is drawn pressed as well, and a flat button gets a bevel only in this state.
  const bool sunken = isDown() || isChecked();
  if (!flat_ || sunken) {
    // A one-pixel bevel with a dark outer edge, like a classic push button.
    const QColor light = face.lighter(150);
    const QColor shadow = face.darker(150);
    const QColor dark = face.darker(300);
    // Raised: light on top and left, dark on bottom and right; sunken swaps the two, so the face
    // looks pushed in.
    painter.setPen(sunken ? dark : light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(sunken ? light : dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    if (!sunken) {
      // A second, inner shadow line one pixel in along the bottom and right edges, drawn only
      // while raised.
      painter.setPen(shadow);
      painter.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
      painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
  }

  // Glyph and caption as one block, 2 pixels apart.
  const QPixmap g = glyph();
  const QFontMetrics fm(font());
  QString shown = text();
  shown.remove(QLatin1Char('&'));
  const int textWidth = shown.isEmpty() ? 0 : fm.horizontalAdvance(shown);
  const int glyphWidth = g.isNull() ? 0 : g.width();
  // The gap appears only when both a glyph and a caption are present.
  const int gap = (glyphWidth > 0 && textWidth > 0) ? kGlyphGap : 0;
  const int blockWidth = glyphWidth + gap + textWidth;
  // Example: width 100, block 60; centred gives x 20, placed right gives 99 - 4 - 60 + 1 = 36, so
  // the block ends at 95 and leaves 4 pixels free.
  int x = placedRight_ ? r.right() - kRightInset - blockWidth + 1 : r.left() + (r.width() - blockWidth) / 2;
  // While pressed the whole block shifts one pixel right and one pixel down.
  if (sunken) x += 1;
  const int yShift = sunken ? 1 : 0;
  if (!g.isNull()) {
    painter.drawPixmap(x, (r.height() - g.height()) / 2 + yShift, g);
    x += glyphWidth + gap;
  }
  if (!text().isEmpty()) {
    const QRect textRect(x, yShift, textWidth + 1, r.height());
    // Disabled captions are drawn in a fixed grey instead of the palette's button text colour.
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80));
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                          palette(), isEnabled(), text());
  }

  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame sits 3 pixels inside the edge, inside the bevel.
    focus.rect = r.adjusted(3, 3, -3, -3);
    focus.backgroundColor = face;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

}  // namespace ui
