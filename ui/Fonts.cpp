// The station's fonts, sized in pixels.
#include "ui/Fonts.h"

namespace ui {

int pointsToPixels(int points) { return (points * 96 + 36) / 72; }

QFont stationFont(int points, bool bold) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pointsToPixels(points));
  f.setBold(bold);
  return f;
}

}  // namespace ui
