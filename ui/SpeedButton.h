// SpeedButton: a small button showing a 16 x 16 picture and no caption; takes no focus.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ui {

class SpeedButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit SpeedButton(QWidget* parent = nullptr);

  void setPicture(const QPixmap& picture);
  QPixmap picture() const { return picture_; }

  QSize sizeHint() const override { return {23, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace ui
