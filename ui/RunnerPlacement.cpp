// The runner screen's placement rule.
#include "ui/RunnerPlacement.h"

#include <algorithm>

namespace ui {

namespace {

// A window of this shape reads well from a distance; it is never made larger than this beside
// the operator's window, nor smaller than the floor.
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 540;
constexpr int kFloorWidth = 256;
constexpr int kFloorHeight = 144;
// Kept clear around the operator's window: its frame as the window manager draws it may be a
// little larger than the station knows when it places the runner's.
constexpr int kGap = 16;

// The largest 16:9 rectangle within the limits that fits `free`, or an empty one.
QRect fitIn(const QRect& free) {
  int w = std::min(kWindowWidth, free.width());
  int h = w * 9 / 16;
  if (h > free.height()) {
    h = std::min(kWindowHeight, free.height());
    w = h * 16 / 9;
  }
  if (w < kFloorWidth || h < kFloorHeight) return {};
  return {free.topLeft(), QSize(w, h)};
}

QRect windowBeside(const QRect& available, const QRect& operatorFrame) {
  const QRect frame = operatorFrame.adjusted(-kGap, -kGap, kGap, kGap).intersected(available);
  if (frame.isEmpty()) {
    QRect r = fitIn(available);
    if (r.isEmpty()) r = QRect(available.topLeft(), QSize(kFloorWidth, kFloorHeight));
    return r;
  }
  // The free strips right of, left of, below and above the operator's window.
  const QRect strips[] = {
      QRect(QPoint(frame.right() + 1, available.top()), available.bottomRight()),
      QRect(available.topLeft(), QPoint(frame.left() - 1, available.bottom())),
      QRect(QPoint(available.left(), frame.bottom() + 1), available.bottomRight()),
      QRect(available.topLeft(), QPoint(available.right(), frame.top() - 1)),
  };
  QRect best;
  for (const QRect& strip : strips) {
    if (!strip.isValid()) continue;
    const QRect r = fitIn(strip);
    if (r.width() * r.height() > best.width() * best.height()) best = r;
  }
  if (!best.isEmpty()) return best;
  // No room beside it: the smallest window in the bottom-right corner, where it covers the least
  // of the operator's controls; the operator may move it.
  return QRect(available.right() - kFloorWidth + 1, available.bottom() - kFloorHeight + 1, kFloorWidth, kFloorHeight);
}

}  // namespace

RunnerPlacement placeRunner(const std::vector<ScreenArea>& screens, int operatorScreen, const QRect& operatorFrame,
                            std::optional<int> wanted) {
  const int count = static_cast<int>(screens.size());
  if (count == 0) return {0, false, QRect(0, 0, kWindowWidth, kWindowHeight)};
  int target = 0;
  if (wanted && *wanted >= 0 && *wanted < count) {
    target = *wanted;
  } else if (!wanted) {
    for (int i = 0; i < count; ++i) {
      if (i != operatorScreen) {
        target = i;
        break;
      }
    }
  }
  if (target != operatorScreen) return {target, true, screens[target].geometry};
  return {target, false, windowBeside(screens[target].available, operatorFrame)};
}

}  // namespace ui
