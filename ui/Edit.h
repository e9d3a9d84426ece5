// Edit: a one-line text field with focus signals, a key-press hook that may swallow a key, and a
// settable background colour.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <string>
#include <string_view>

namespace ui {

// True when the focus moved between controls (Tab, a click, code), and not because the window
// itself was deactivated or activated again (a modal dialog, another program, a popup): only the
// former enters or leaves a control, so a dialog opening over the window does not run the
// field's enter and exit handlers.
bool isControlFocusChange(const QFocusEvent* event);

class Edit : public QLineEdit {
  Q_OBJECT

 public:
  explicit Edit(QWidget* parent = nullptr);

  void setCaption(std::string_view cp1252);
  std::string caption() const;

  void setColor(const QColor& color);
  QColor color() const;
  // Back to the system window colour (the usual background of an edit).
  void resetColor();

 signals:
  void entered();
  void exited();
  // Emitted for each character key before the field applies it; Return and Enter give '\r',
  // Backspace '\b'. A handler that sets `key` to '\0' swallows the key: nothing is inserted and
  // the event is accepted. Setting another character applies that character instead.
  void keyPressed(char& key);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
