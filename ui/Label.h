// Label: a one-line caption that sizes itself to its text and shows its parent's background.
#pragma once

#include <QLabel>
#include <string>
#include <string_view>

namespace ui {

class Label : public QLabel {
  Q_OBJECT

 public:
  explicit Label(QWidget* parent = nullptr);

  void setCaption(std::string_view cp1252);
  std::string caption() const;

  // With auto size on (the default) the label grows and shrinks to its text and never wraps;
  // a label given a fixed size keeps it and may wrap.
  void setAutoSize(bool on);
  bool autoSize() const { return autoSize_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void fitToText();
  bool autoSize_ = true;
};

}  // namespace ui
