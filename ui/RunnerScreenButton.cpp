// The runner screen's button and its picture.
#include "ui/RunnerScreenButton.h"

#include <QApplication>
#include <QPainter>

#include "formats/Cp1252.h"
#include "ui/Anchors.h"
#include "ui/BannerButton.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/Text.h"

namespace ui {

namespace {

// A screen on its stand showing a green verdict, the runner screen in small.
QPixmap screen16() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.0));
  p.setBrush(QColor(0x50, 0x50, 0x50));
  p.drawRoundedRect(QRectF(0.5, 1.5, 15, 10), 1, 1);
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawRect(QRectF(2, 3, 12, 7));
  p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(5.5, 6.5), QPointF(7.5, 8.3), QPointF(10.8, 4.7)}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x40, 0x40, 0x40));
  p.drawRect(QRectF(7, 11.5, 2, 2.5));
  p.drawRect(QRectF(4, 14, 8, 1.5));
  return pixmap;
}

}  // namespace

BannerButton* makeRunnerScreenButton(QWidget* window) {
  auto* b = new BannerButton(window);
  b->setObjectName(QStringLiteral("btLoper"));
  b->setGeometry(894, 0, 33, 25);
  b->setFont(stationFont(8));
  b->setColor(QApplication::palette().color(QPalette::Button));
  b->setGlyph(screen16());
  b->setCheckable(true);
  // A click must leave the keyboard where it was, in the chip number field, and the designed tab
  // chain stays as it is.
  b->setFocusPolicy(Qt::NoFocus);
  const QString what = toQt(formats::W("Løperskjerm: vis eller skjul skjermen som vender mot løperne"));
  b->setToolTip(what);
  b->setAccessibleName(toQt(formats::W("Løperskjerm")));
  b->setAccessibleDescription(what);
  setAnchors(b, AnchorTop | AnchorRight);
  // Above the result area, like the button beside it.
  b->raise();
  return b;
}

}  // namespace ui
