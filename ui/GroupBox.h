// GroupBox: a framed box with its caption set into the top edge, drawn the same on every style.
#pragma once

#include <QGroupBox>

namespace ui {

class GroupBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit GroupBox(const QString& title, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
