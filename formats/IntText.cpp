// Text-to-integer conversion with the accepted prefixes and strict overflow handling.
#include "formats/IntText.h"

namespace formats {

namespace {

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

std::optional<std::int32_t> tryTextToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return std::nullopt;
  // Accumulate in 64 bits and stop as soon as the magnitude leaves the 32-bit range, so a long
  // digit string never overflows.
  std::int64_t magnitude = 0;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; i < text.size(); ++i) {
    int d = digitValue(text[i], base);
    if (d < 0) return std::nullopt;
    magnitude = magnitude * base + d;
    if (magnitude > limit) {
      // Hexadecimal texts may spell a 32-bit pattern such as $FFFFFFFF; they wrap like the
      // platform's own conversion does. Decimal overflow does not convert.
      if (base != 16 || magnitude > 0xFFFFFFFFLL) return std::nullopt;
    }
  }
  if (base == 16) {
    // A hexadecimal text spells a 32-bit pattern; C++20 makes the conversion modular.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t textToInt(std::string_view text, std::int32_t fallback) {
  auto v = tryTextToInt(text);
  return v ? *v : fallback;
}

}  // namespace formats
