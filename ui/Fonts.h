// The station's fonts: the design's Arial and MS Sans Serif, drawn with the metric-compatible
// Liberation Sans and sized in pixels so that the pixel layout holds on every screen.
#pragma once

#include <QFont>

namespace ui {

// Pixel height of a point size at 96 dots per inch, rounded like the design tool does
// (8 pt = 11 px, 9 pt = 12 px, 10 pt = 13 px, 12 pt = 16 px, 32 pt = 43 px).
int pointsToPixels(int points);

// Liberation Sans at the given point size, in pixels.
QFont stationFont(int points, bool bold = false);

}  // namespace ui
