// Where the runner screen goes: full screen on a screen of its own, or a window beside the
// operator's.
#pragma once

#include <QRect>
#include <optional>
#include <vector>

namespace ui {

struct RunnerPlacement {
  int screen = 0;           // index into the screens given
  bool fullScreen = false;  // else a normal window at `geometry`
  QRect geometry;           // the whole screen when full screen

  bool operator==(const RunnerPlacement&) const = default;
};

struct ScreenArea {
  QRect geometry;   // the whole screen
  QRect available;  // without panels and task bars
};

// `screens` in the desktop's order, the first being the primary one; `operatorScreen` is the
// screen of the operator's window and `operatorFrame` its frame. `wanted` is the screen asked for
// (0 the first, 1 the second); without one, the first screen that is not the operator's.
// Full screen only on a screen the operator's window is not on, so it is never covered; else a
// window on the first screen (or on the operator's screen, when that is the one wanted), placed
// beside the operator's window where there is room.
RunnerPlacement placeRunner(const std::vector<ScreenArea>& screens, int operatorScreen, const QRect& operatorFrame,
                            std::optional<int> wanted);

}  // namespace ui
