// Image: a picture drawn scaled into the widget keeping its proportions, on a transparent ground.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace ui {

class Image : public QWidget {
  Q_OBJECT

 public:
  explicit Image(QWidget* parent = nullptr);

  void setPicture(const QPixmap& picture);
  QPixmap picture() const { return picture_; }

  // Where the picture is drawn: the largest rectangle of its proportions centred in the widget.
  QRect pictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace ui
