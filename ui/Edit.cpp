// Edit: a one-line text field with focus signals, a key-press hook and a background colour.
#include "ui/Edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

#include "formats/Cp1252.h"
#include "ui/Text.h"

namespace ui {

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

void Edit::setCaption(std::string_view cp1252) { setText(toQt(cp1252)); }

std::string Edit::caption() const { return fromQt(text()); }

void Edit::setColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Base, color);
  setPalette(p);
}

QColor Edit::color() const { return palette().color(QPalette::Base); }

void Edit::resetColor() { setColor(QApplication::palette(this).color(QPalette::Base)); }

bool isControlFocusChange(const QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void Edit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (isControlFocusChange(event)) emit entered();
}

void Edit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (isControlFocusChange(event)) emit exited();
}

void Edit::keyPressEvent(QKeyEvent* event) {
  char key = '\0';
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    key = '\r';
  } else if (event->key() == Qt::Key_Backspace) {
    key = '\b';
  } else {
    const QString text = event->text();
    // Only a single character is a key press; input-method strings pass through untouched.
    if (text.size() != 1) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    const char32_t cp = text.at(0).unicode();
    if (cp == 0x7F) {  // Delete is an editing key, not a character
      QLineEdit::keyPressEvent(event);
      return;
    }
    key = static_cast<char>(formats::codePointToCp1252(cp, '?'));
  }
  const char original = key;
  emit keyPressed(key);
  if (key == '\0') {
    event->accept();
    return;
  }
  if (key == original) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // The handler substituted a character: apply that one instead of the key pressed.
  if (key == '\r') {
    QKeyEvent replaced(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QLineEdit::keyPressEvent(&replaced);
  } else if (key == '\b') {
    QKeyEvent replaced(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QLineEdit::keyPressEvent(&replaced);
  } else {
    insert(toQt(std::string_view(&key, 1)));
  }
  event->accept();
}

}  // namespace ui
