// The runner screen's colours, and the contrast rule that picks its text colour.
#pragma once

#include <QColor>

#include "ui/RunnerView.h"

namespace ui {

// The screen's background for a tone: the station's own verdict colours, so that the runner's
// screen and the operator's window read alike.
QColor runnerBackground(RunnerTone tone);

// The warning band's background.
QColor runnerWarningBackground();

// Contrast ratio of two colours as WCAG 2 defines it, from 1 (same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// Black or white, whichever contrasts more with the background.
QColor readableTextColour(const QColor& background);

}  // namespace ui
