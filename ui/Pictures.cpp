// Pictures: every glyph and picture of the station, drawn by our own painting code at its size.
#include "ui/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ui::pictures {

namespace {

// A transparent pixmap of the given size with an antialiased painter ready on it.
struct Canvas {
  QPixmap pixmap;
  explicit Canvas(int w, int h) : pixmap(w, h) { pixmap.fill(Qt::transparent); }
};

void prepare(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

QPainterPath tickPath(double s) {
  QPainterPath path;
  path.moveTo(0.14 * s, 0.52 * s);
  path.lineTo(0.40 * s, 0.78 * s);
  path.lineTo(0.88 * s, 0.22 * s);
  return path;
}

QPixmap tick(int size) {
  Canvas c(size, size);
  QPainter p(&c.pixmap);
  prepare(p);
  const double s = size;
  // A dark outline under a bright stroke keeps the tick readable on the green banners.
  p.setPen(QPen(QColor(0x0B, 0x4D, 0x0B), s * 0.24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tickPath(s));
  p.setPen(QPen(QColor(0x2E, 0xC8, 0x2E), s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tickPath(s));
  return c.pixmap;
}

void curvedArrow(QPainter& p, QPointF centre, double radius, double startDeg, double spanDeg,
                 const QColor& color, double width) {
  QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  QPainterPath arc;
  arc.arcMoveTo(box, startDeg);
  arc.arcTo(box, startDeg, spanDeg);
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
  // Arrow head at the end of the arc, pointing along it.
  const double end = qDegreesToRadians(startDeg + spanDeg);
  const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
  const double dir = spanDeg > 0 ? 1.0 : -1.0;
  // Tangent of a counter-clockwise arc (screen y grows downwards).
  const QPointF tangent(-std::sin(end) * dir, -std::cos(end) * dir);
  const QPointF normal(std::cos(end), -std::sin(end));
  const double head = width * 1.6;
  QPolygonF triangle;
  triangle << tip + tangent * head << tip + normal * head << tip - normal * head;
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(triangle);
}

void hourglass(QPainter& p, QRectF r, bool grey) {
  const QColor frame = grey ? QColor(0x90, 0x90, 0x90) : QColor(0x6B, 0x3A, 0x10);
  const QColor glass = grey ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xD8, 0xF0, 0xFF);
  const QColor sand = grey ? QColor(0xB0, 0xB0, 0xB0) : QColor(0xE8, 0xB0, 0x20);
  const double l = r.left(), t = r.top(), w = r.width(), h = r.height();
  QPainterPath body;
  body.moveTo(l + 0.22 * w, t + 0.16 * h);
  body.lineTo(l + 0.78 * w, t + 0.16 * h);
  body.lineTo(l + 0.55 * w, t + 0.50 * h);
  body.lineTo(l + 0.78 * w, t + 0.84 * h);
  body.lineTo(l + 0.22 * w, t + 0.84 * h);
  body.lineTo(l + 0.45 * w, t + 0.50 * h);
  body.closeSubpath();
  p.setPen(QPen(frame, 0.8));
  p.setBrush(glass);
  p.drawPath(body);
  // Sand: a little left above, a heap below.
  QPolygonF top;
  top << QPointF(l + 0.36 * w, t + 0.32 * h) << QPointF(l + 0.64 * w, t + 0.32 * h) << QPointF(l + 0.5 * w, t + 0.5 * h);
  QPolygonF bottom;
  bottom << QPointF(l + 0.26 * w, t + 0.82 * h) << QPointF(l + 0.74 * w, t + 0.82 * h) << QPointF(l + 0.5 * w, t + 0.62 * h);
  p.setPen(Qt::NoPen);
  p.setBrush(sand);
  p.drawPolygon(top);
  p.drawPolygon(bottom);
  // Top and bottom plates.
  p.setBrush(frame);
  p.drawRect(QRectF(l + 0.12 * w, t + 0.06 * h, 0.76 * w, 0.12 * h));
  p.drawRect(QRectF(l + 0.12 * w, t + 0.82 * h, 0.76 * w, 0.12 * h));
}

}  // namespace

QPixmap reload16() {
  Canvas c(16, 16);
  QPainter p(&c.pixmap);
  prepare(p);
  // The sheet with a folded corner.
  QPainterPath sheet;
  sheet.moveTo(2.5, 0.5);
  sheet.lineTo(10.5, 0.5);
  sheet.lineTo(13.5, 3.5);
  sheet.lineTo(13.5, 15.5);
  sheet.lineTo(2.5, 15.5);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
  p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
  // Two green arrows chasing each other round the middle.
  const QColor green(0x1E, 0x9E, 0x28);
  curvedArrow(p, QPointF(8, 9), 4.2, 200, -150, green, 1.6);
  curvedArrow(p, QPointF(8, 9), 4.2, 20, -150, green, 1.6);
  return c.pixmap;
}

QPixmap crossDisc24() {
  Canvas c(24, 24);
  QPainter p(&c.pixmap);
  prepare(p);
  QRadialGradient g(QPointF(9, 8), 14);
  g.setColorAt(0, QColor(0xFF, 0x70, 0x70));
  g.setColorAt(1, QColor(0xC8, 0x00, 0x00));
  p.setPen(QPen(QColor(0x80, 0x00, 0x00), 1));
  p.setBrush(g);
  p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 8), QPointF(16, 16));
  p.drawLine(QPointF(16, 8), QPointF(8, 16));
  return c.pixmap;
}

QPixmap tick16() { return tick(16); }

QPixmap tick24() { return tick(24); }

QPixmap blueArrow16() {
  Canvas c(16, 16);
  QPainter p(&c.pixmap);
  prepare(p);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  p.setBrush(QColor(0xD4, 0xD4, 0xD4));
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
  curvedArrow(p, QPointF(7.5, 9.5), 5, 180, -130, QColor(0x10, 0x40, 0xD0), 2.2);
  return c.pixmap;
}

QPixmap database16() {
  Canvas c(16, 16);
  QPainter p(&c.pixmap);
  prepare(p);
  const QColor yellow(0xF5, 0xD0, 0x20);
  const QColor edge(0x8A, 0x6A, 0x00);
  // Two stacked cylinders.
  for (int i = 0; i < 2; ++i) {
    const double x = 0.5 + i * 4, y = 2.5 + i * 2;
    QPainterPath body;
    body.addRect(QRectF(x, y + 1.5, 9, 8));
    p.setPen(QPen(edge, 0.8));
    p.setBrush(yellow);
    p.drawPath(body);
    p.drawEllipse(QRectF(x, y + 8, 9, 3));
    p.setBrush(yellow.lighter(120));
    p.drawEllipse(QRectF(x, y, 9, 3));
  }
  // The red box with a white tick in the lower right corner.
  p.setPen(QPen(QColor(0x80, 0x00, 0x00), 0.8));
  p.setBrush(QColor(0xE0, 0x10, 0x10));
  p.drawRect(QRectF(8.5, 8.5, 7, 7));
  p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath t;
  t.moveTo(10, 12);
  t.lineTo(11.7, 13.8);
  t.lineTo(14.2, 10);
  p.setBrush(Qt::NoBrush);
  p.drawPath(t);
  return c.pixmap;
}

QPixmap handList16() {
  Canvas c(16, 16);
  QPainter p(&c.pixmap);
  prepare(p);
  // The list: a sheet with lines, held up at its lower left by a hand.
  p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.8));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5.5, 0.5, 9, 11));
  p.setPen(QPen(QColor(0x20, 0x40, 0xC0), 0.9));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(7, 3 + 2.2 * i), QPointF(13, 3 + 2.2 * i));
  // The hand: palm, thumb over the sheet, cuff.
  const QColor skin(0xF2, 0xC0, 0x90);
  const QColor skinEdge(0x9A, 0x60, 0x30);
  p.setPen(QPen(skinEdge, 0.8));
  p.setBrush(skin);
  QPainterPath palm;
  palm.moveTo(1, 15.5);
  palm.lineTo(1, 10);
  palm.quadTo(2, 8.5, 4, 9);
  palm.lineTo(8.5, 8.5);
  palm.quadTo(9.8, 9.2, 8.5, 10.2);
  palm.lineTo(6, 10.5);
  palm.lineTo(9.5, 11.2);
  palm.quadTo(10.2, 12.4, 9, 12.8);
  palm.lineTo(6, 13);
  palm.quadTo(5, 15, 3.5, 15.5);
  palm.closeSubpath();
  p.drawPath(palm);
  p.setBrush(QColor(0x30, 0x50, 0xA0));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(0, 10, 1.6, 6));
  return c.pixmap;
}

QPixmap noEntry24() {
  Canvas c(24, 24);
  QPainter p(&c.pixmap);
  prepare(p);
  p.setPen(QPen(QColor(0x90, 0x00, 0x00), 1));
  p.setBrush(QColor(0xE0, 0x10, 0x10));
  p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5, 10, 14, 4));
  return c.pixmap;
}

QPixmap thumbsDown24() {
  Canvas c(24, 24);
  QPainter p(&c.pixmap);
  prepare(p);
  // A thumbs-up drawn upside down: the fist with the thumb pointing to the ground.
  p.translate(12, 12);
  p.rotate(180);
  p.translate(-12, -12);
  const QColor red(0xD8, 0x18, 0x18);
  const QColor edge(0x70, 0x00, 0x00);
  p.setPen(QPen(edge, 1));
  p.setBrush(red);
  // Cuff.
  p.drawRect(QRectF(2.5, 11.5, 4, 10));
  // Fist and thumb.
  QPainterPath fist;
  fist.moveTo(7.5, 12);
  fist.lineTo(11, 6);
  fist.quadTo(11.5, 2, 13.5, 2.5);
  fist.quadTo(15.5, 3.5, 14.2, 8.5);
  fist.lineTo(19.5, 8.5);
  fist.quadTo(21.5, 9.5, 20, 11.5);
  fist.quadTo(21.5, 13, 19.5, 14.5);
  fist.quadTo(21, 16.5, 18.8, 17.5);
  fist.quadTo(19.8, 19.5, 17.5, 20.5);
  fist.lineTo(7.5, 20.5);
  fist.closeSubpath();
  p.drawPath(fist);
  p.setPen(QPen(edge, 0.8));
  p.drawLine(QPointF(14.5, 11.5), QPointF(19.5, 11.5));
  p.drawLine(QPointF(14.5, 14.5), QPointF(19.2, 14.5));
  p.drawLine(QPointF(14.5, 17.5), QPointF(18.5, 17.5));
  return c.pixmap;
}

QPixmap hourglass32x16() {
  Canvas c(32, 16);
  QPainter p(&c.pixmap);
  prepare(p);
  hourglass(p, QRectF(0, 0, 16, 16), false);
  hourglass(p, QRectF(16, 0, 16, 16), true);
  return c.pixmap;
}

QPixmap loading220() {
  Canvas c(220, 220);
  QPainter p(&c.pixmap);
  prepare(p);
  const QPointF centre(110, 100);
  // The ring: short strokes round a circle, their colours running round the colour wheel and
  // fading in, so that the ring looks as if it turns.
  const int strokes = 24;
  for (int i = 0; i < strokes; ++i) {
    const double angle = 2 * M_PI * i / strokes;
    const double inner = 62, outer = 84;
    QColor col = QColor::fromHsvF(static_cast<float>(i) / strokes, 0.85f, 0.9f);
    col.setAlphaF(0.35f + 0.65f * static_cast<float>(i) / strokes);
    p.setPen(QPen(col, 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centre.x() + inner * std::cos(angle), centre.y() - inner * std::sin(angle)),
               QPointF(centre.x() + outer * std::cos(angle), centre.y() - outer * std::sin(angle)));
  }
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(24);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x30, 0x30, 0x30));
  p.drawText(QRectF(0, centre.y() - 16, 220, 32), Qt::AlignCenter, QStringLiteral("Loading"));
  f.setPixelSize(17);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRectF(0, 190, 220, 26), Qt::AlignCenter, QStringLiteral("Please Wait"));
  // The small pointer at the top of the ring, showing where the ring turns.
  QPolygonF pointer;
  pointer << QPointF(110, 8) << QPointF(101, 22) << QPointF(119, 22);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawPolygon(pointer);
  return c.pixmap;
}

QPixmap applicationIcon32() { return applicationIcon(32); }

QPixmap applicationIcon(int size) {
  Canvas c(size, size);
  QPainter p(&c.pixmap);
  prepare(p);
  // Drawn on a 32-pixel grid and scaled, so every size shows the same picture.
  p.scale(size / 32.0, size / 32.0);
  // A window with a title bar: the generic look of an application.
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 4.5, 27, 22));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x10, 0x30, 0x90));
  p.drawRect(QRectF(3, 5, 26, 5));
  p.setBrush(QColor(0xC0, 0xDC, 0xC0));
  p.drawRect(QRectF(4, 11, 24, 14));
  return c.pixmap;
}

QPixmap key32() {
  Canvas c(32, 32);
  QPainter p(&c.pixmap);
  prepare(p);
  // A key in the lower-left quarter: ring at the left, shaft and bit to the right.
  const QColor gold(0xE8, 0xC0, 0x30);
  const QColor edge(0x70, 0x50, 0x00);
  p.setPen(QPen(edge, 1));
  p.setBrush(gold);
  QPainterPath key;
  key.addEllipse(QRectF(1, 20, 8, 8));
  key.addRect(QRectF(8, 23, 8, 2.5));
  key.addRect(QRectF(12, 25, 1.8, 3));
  key.addRect(QRectF(14.5, 25, 1.5, 2.2));
  key.setFillRule(Qt::WindingFill);
  p.drawPath(key.simplified());
  p.setBrush(Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.drawEllipse(QRectF(3.5, 22.5, 3, 3));
  return c.pixmap;
}

}  // namespace ui::pictures
