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

  // Sets the caption in a smaller size of the label's font when in its own it would be wider
  // than `maxWidth` pixels (never below 12 px). The next setCaption() brings the label's own
  // font back.
  void setCaptionWithin(std::string_view cp1252, int maxWidth);

  // With auto size on (the default) the label grows and shrinks to its text and never wraps;
  // a label given a fixed size keeps it and may wrap.
  void setAutoSize(bool on);
  bool autoSize() const { return autoSize_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void fitToText();
  bool autoSize_ = true;
  bool shrunk_ = false;
  QFont ownFont_;
};

}  // namespace ui
