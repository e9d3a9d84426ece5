// BannerButton: a coloured push button with a glyph left of its caption, used mostly as a large
// verdict banner; flat or raised.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <string>
#include <string_view>

namespace ui {

class BannerButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit BannerButton(QWidget* parent = nullptr);

  // An "&" marks the accelerator: the next letter is underlined, the "&" is not drawn, and
  // Alt+letter clicks the button.
  void setCaption(std::string_view cp1252);
  std::string caption() const;

  void setColor(const QColor& color);
  QColor color() const;

  // The glyph drawn left of the caption. A picture holding `glyphCount` glyphs side by side
  // (normal, then disabled) shows the first while enabled and the second while disabled.
  void setGlyph(const QPixmap& picture, int glyphCount = 1);

  // Flat buttons draw no raised border (a sunken one while pressed).
  void setFlat(bool flat);
  bool isFlat() const { return flat_; }

  // The glyph and caption are centred as a pair unless placed at the right edge.
  void setPlacedRight(bool right);
  bool placedRight() const { return placedRight_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Enter presses the button while it has the focus, as Space does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPixmap glyph() const;

  QPixmap picture_;
  int glyphCount_ = 1;
  bool flat_ = false;
  bool placedRight_ = false;
};

}  // namespace ui
