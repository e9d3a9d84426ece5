// Percent-encoding of one URL query value.
#include "service/PercentEncoding.h"

#include "formats/Cp1252.h"

namespace service {

namespace {

// These are RFC 3986's unreserved characters, the only ones written literally.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percentEncodeValue(std::string_view cp1252) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(cp1252.size() * 3);
  std::string utf8;
  for (char ch : cp1252) {
    const auto byte = static_cast<unsigned char>(ch);
    if (isUnreserved(byte)) {
      out.push_back(ch);
      continue;
    }
    utf8.clear();
    // Each byte is mapped to its code point and re-encoded as UTF-8 before escaping, so one
    // non-ASCII byte can yield two or three escapes.
    formats::appendUtf8(utf8, formats::cp1252ToCodePoint(byte));
    for (char u : utf8) {
      const auto b = static_cast<unsigned char>(u);
      out.push_back('%');
      // The high nibble comes first, then the low one: "+" (0x2B) becomes "%2B".
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
  return out;
}

}  // namespace service
