// The runner screen's colours and the contrast rule.
#include "ui/RunnerColours.h"

#include <algorithm>
#include <cmath>

#include "ui/Colours.h"

namespace ui {

namespace {

// Turns an 8-bit sRGB channel into linear light; 10 gives 0.039, under 0.04045, so it is divided
// by 12.92 to about 0.003.
double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
  return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

}  // namespace

QColor runnerBackground(RunnerTone tone) {
  switch (tone) {
    case RunnerTone::Valid:
      return kGreen;
    case RunnerTone::Invalid:
      return kRed;
    case RunnerTone::Checking:
      return kYellow;
    case RunnerTone::Waiting:
      break;
  }
  return kMoneyGreen;
}

QColor runnerWarningBackground() { return kLightRed; }

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  // Lighter luminance over darker, each plus 0.05: white (1.0) against black (0) gives 1.05 / 0.05
  // = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColour(const QColor& background) {
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  // A tie goes to black.
  return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

}  // namespace ui
