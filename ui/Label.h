// Label: a one-line caption that sizes itself to its text and shows its parent's background.
#pragma once

#include <QLabel>
#include <QPointer>
#include <functional>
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
  // than `maxWidth` pixels (never below 12 px). The next caption set brings the label's own font
  // back.
  void setCaptionShrunk(std::string_view cp1252, int maxWidth);

  // With auto size on (the default) the label grows and shrinks to its text and never wraps;
  // a label given a fixed size keeps it and may wrap.
  void setAutoSize(bool on);
  bool autoSize() const { return autoSize_; }

  // Sets a caption that must not reach past `limit()` (an x in the parent) while it stands: if
  // it is too long for that it is drawn cut with "…", and is the tooltip of the label and of
  // `tooltipHolder` whole. The caption itself stays whole; only the drawing is cut. The next
  // setCaption lets the label grow freely again.
  void setCaptionWithin(std::string_view cp1252, std::function<int()> limit, QWidget* tooltipHolder = nullptr);
  bool elided() const { return elided_; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitToText();
  void showWholeAsTooltip(bool on);
  void restoreOwnFont();
  bool autoSize_ = true;
  bool shrunk_ = false;
  QFont ownFont_;
  std::function<int()> rightLimit_;
  QPointer<QWidget> tooltipHolder_;
  bool elided_ = false;
  bool filteringParent_ = false;
};

}  // namespace ui
