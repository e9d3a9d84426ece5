// Conversion between the station's Windows-1252 text and Qt's Unicode strings at the widget boundary.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ui {

// Windows-1252 bytes to a QString.
QString toQt(std::string_view cp1252);

// A QString to Windows-1252 bytes; characters that Windows-1252 lacks become "?".
std::string fromQt(const QString& text);

// The decimal separator of the operator's regional settings, as one Windows-1252 character (a
// comma on a Norwegian system); "." when the locale's separator is not one such character.
char systemDecimalSeparator();

}  // namespace ui
