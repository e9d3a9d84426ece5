// The operator's button for the runner screen: a small picture of a screen in the window's top
// strip, pressed in while the runner screen is open.
#pragma once

class QWidget;

namespace ui {

class BannerButton;

// Builds the button "btLoper" on the main window, just left of the highest-approved-number
// button, anchored to the top-right corner like it.
BannerButton* makeRunnerScreenButton(QWidget* window);

}  // namespace ui
