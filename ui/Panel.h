// Panel: a coloured container with an optional raised one-pixel bevel.
#pragma once

#include <QColor>
#include <QFrame>

namespace ui {

class Panel : public QFrame {
  Q_OBJECT

 public:
  // A panel draws a raised one-pixel bevel unless created with `bevel` false.
  explicit Panel(QWidget* parent = nullptr, bool bevel = true);

  void setColor(const QColor& color);
  QColor color() const;
  bool hasBevel() const { return bevel_; }

 private:
  bool bevel_;
};

}  // namespace ui
