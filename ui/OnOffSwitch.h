// OnOffSwitch: a two-state toggle switch with a sliding thumb, showing "Nei" while off and "Ja"
// while on.
#pragma once

#include <QWidget>

namespace ui {

class OnOffSwitch : public QWidget {
  Q_OBJECT

 public:
  explicit OnOffSwitch(QWidget* parent = nullptr);

  // True when the switch is off; a new switch is off.
  bool Off() const { return off_; }
  // Changing the state from code fires no click.
  void setOff(bool off);
  // What a click on the thumb does: flip the state, then click (used by assistive technology).
  void clickThumb();

  // The thumb: the left 40 % of the width while off, from 60 % to the right edge while on.
  QRect thumbRect() const;
  // The rest of the width, in which the text is centred.
  QRect textRect() const;
  QString text() const;

  QSize sizeHint() const override { return {78, 25}; }

 signals:
  // Every completed left click on the switch, after a press on the thumb has flipped the state,
  // so a handler reads the new state. A press beside the thumb clicks without flipping.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void fitFont();
  void setHot(bool hot);

  bool off_ = true;
  bool leftDown_ = false;  // a left press on the switch waits for its release
  bool hot_ = false;       // the mouse is over the thumb
};

}  // namespace ui
