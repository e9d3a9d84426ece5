// Conversion between the station's Windows-1252 text and Qt's Unicode strings.
#include "ui/Text.h"

#include <QLocale>

#include <QList>

#include "formats/Cp1252.h"

namespace ui {

QString toQt(std::string_view cp1252) {
  QString out;
  out.reserve(static_cast<qsizetype>(cp1252.size()));
  for (char c : cp1252) {
    char32_t cp = formats::cp1252ToCodePoint(static_cast<unsigned char>(c));
    // Every Windows-1252 character lies in the basic multilingual plane.
    out.append(QChar(static_cast<char16_t>(cp)));
  }
  return out;
}

std::string fromQt(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Walk by code point so that a surrogate pair becomes one "?" rather than two.
  const QList<uint> codePoints = text.toUcs4();
  for (uint cp : codePoints) {
    out.push_back(static_cast<char>(formats::codePointToCp1252(cp, '?')));
  }
  return out;
}

char systemDecimalSeparator() {
  const std::string point = fromQt(QLocale::system().decimalPoint());
  return point.size() == 1 && point[0] != '?' ? point[0] : '.';
}

}  // namespace ui
