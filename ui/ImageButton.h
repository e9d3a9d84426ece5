// ImageButton: a button that is only its picture, used as a status icon.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ui {

class ImageButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ImageButton(QWidget* parent = nullptr);

  void setPicture(const QPixmap& picture);
  QPixmap picture() const { return picture_; }

  QSize sizeHint() const override { return picture_.isNull() ? QSize(16, 16) : picture_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace ui
