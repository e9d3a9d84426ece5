// The station's named colours: the window's money green and the verdict colours.
#pragma once

#include <QColor>

namespace ui {

inline const QColor kMoneyGreen{0xC0, 0xDC, 0xC0};  // window and panel background, resting owner panel
inline const QColor kGreen{0x00, 0x80, 0x00};       // valid chip, positive banners, known owner
inline const QColor kRed{0xFF, 0x00, 0x00};         // invalid chip, owner not found
inline const QColor kLightRed{0xFF, 0x80, 0x80};    // negative banners, owner of a too-old chip
inline const QColor kYellow{0xFF, 0xFF, 0x00};      // owner being looked up, journal being asked
inline const QColor kLightYellow{0xFF, 0xFF, 0xA0}; // a registration kept in the outbox

}  // namespace ui
