// OnOffSwitch: a two-state toggle switch with a sliding thumb.
#include "ui/OnOffSwitch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "ui/Fonts.h"

namespace ui {

namespace {

// What assistive technology reads of a switch: a check box named by its heading (the widget's
// accessible name), checked while on, whose action does what a click on the thumb does.
class OnOffSwitchAccessible : public QAccessibleWidget {
 public:
  explicit OnOffSwitchAccessible(OnOffSwitch* sw) : QAccessibleWidget(sw, QAccessible::CheckBox) {}

  OnOffSwitch* sw() const { return static_cast<OnOffSwitch*>(widget()); }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = !sw()->Off();
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return sw()->text();
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override { return {toggleAction(), pressAction()}; }
  void doAction(const QString& name) override {
    if (name == toggleAction() || name == pressAction()) sw()->clickThumb();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* onOffSwitchAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("ui::OnOffSwitch") && object != nullptr && object->isWidgetType()) {
    return new OnOffSwitchAccessible(static_cast<OnOffSwitch*>(object));
  }
  return nullptr;
}

}  // namespace

OnOffSwitch::OnOffSwitch(QWidget* parent) : QWidget(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(onOffSwitchAccessible);
    return true;
  }();
  (void)factoryInstalled;
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  fitFont();
}

void OnOffSwitch::setOff(bool off) {
  if (off == off_) return;
  off_ = off;
  update();
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

void OnOffSwitch::clickThumb() {
  setOff(!off_);
  emit clicked();
}

QRect OnOffSwitch::thumbRect() const {
  const int w = width();
  const int thumbWidth = w * 40 / 100;
  if (off_) return QRect(0, 0, thumbWidth, height());
  const int left = w * 60 / 100;
  return QRect(left, 0, w - left, height());
}

QRect OnOffSwitch::textRect() const {
  const int w = width();
  if (off_) {
    const int left = w * 40 / 100;
    return QRect(left, 0, w - left, height());
  }
  return QRect(0, 0, w * 60 / 100, height());
}

QString OnOffSwitch::text() const { return off_ ? QStringLiteral("Nei") : QStringLiteral("Ja"); }

void OnOffSwitch::fitFont() {
  // (height div 3) + 1 points, set in pixels at 96 dots per inch.
  const int points = height() / 3 + 1;
  const int pixels = pointsToPixels(points);
  if (font().pixelSize() == pixels) return;
  QFont f = font();
  f.setPixelSize(pixels);
  setFont(f);
}

void OnOffSwitch::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitFont();
}

void OnOffSwitch::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  fitFont();
}

void OnOffSwitch::setHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  update();
}

void OnOffSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyle* s = style();

  // The ground: a push-button face, pressed while on.
  QStyleOptionButton ground;
  ground.initFrom(this);
  ground.rect = rect();
  ground.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
  ground.state |= off_ ? QStyle::State_Raised : QStyle::State_Sunken;
  if (!off_) ground.state |= QStyle::State_On;
  s->drawControl(QStyle::CE_PushButtonBevel, &ground, &painter, this);

  // The thumb: a second face, highlighted under the mouse, a default button while focused.
  QStyleOptionButton thumb;
  thumb.initFrom(this);
  thumb.rect = thumbRect();
  thumb.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
  thumb.state |= QStyle::State_Raised;
  if (hot_ && isEnabled()) thumb.state |= QStyle::State_MouseOver;
  if (hasFocus()) thumb.features |= QStyleOptionButton::DefaultButton;
  s->drawControl(QStyle::CE_PushButtonBevel, &thumb, &painter, this);
  if (hasFocus()) {
    // A dotted focus rectangle inside the thumb, drawn whatever the style's habit of showing
    // focus only after keyboard navigation.
    painter.save();
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(thumb.rect.adjusted(3, 3, -4, -4));
    painter.restore();
  }

  // The text, centred in one line beside the thumb.
  painter.setFont(font());
  const QRect area = textRect();
  painter.setPen(isEnabled() ? QColor(0x55, 0x55, 0x55) : QColor(0xA0, 0xA0, 0xA0));
  painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
  if (isEnabled() && !off_) {
    painter.setPen(Qt::white);
    painter.drawText(area.translated(0, 1), Qt::AlignCenter | Qt::TextSingleLine, text());
  }
}

void OnOffSwitch::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  leftDown_ = true;
  if (event->modifiers() == Qt::NoModifier && thumbRect().contains(event->position().toPoint())) {
    setOff(!off_);
  }
  setHot(thumbRect().contains(event->position().toPoint()));
  event->accept();
}

void OnOffSwitch::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click never flips the switch, but its release still clicks.
  if (event->button() == Qt::LeftButton) {
    leftDown_ = true;
    event->accept();
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void OnOffSwitch::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !leftDown_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  leftDown_ = false;
  event->accept();
  if (rect().contains(event->position().toPoint())) emit clicked();
}

void OnOffSwitch::mouseMoveEvent(QMouseEvent* event) {
  setHot(thumbRect().contains(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void OnOffSwitch::leaveEvent(QEvent* event) {
  setHot(false);
  QWidget::leaveEvent(event);
}

void OnOffSwitch::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    setOff(!off_);
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

}  // namespace ui
