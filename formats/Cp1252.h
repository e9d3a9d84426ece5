// Windows-1252, the station's 8-bit text: conversions to and from Unicode code points and UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

// The code point of one Windows-1252 byte. The five unassigned bytes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the code points of the same value.
char32_t cp1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or `missing` when Windows-1252 has no such character.
unsigned char codePointToCp1252(char32_t cp, unsigned char missing = '?');

// UTF-8 text to Windows-1252. Characters Windows-1252 lacks, and each ill-formed sequence,
// become `missing`.
std::string utf8ToCp1252(std::string_view utf8, unsigned char missing = '?');

// The same conversion appended to `out`, for callers that reuse one buffer.
void appendUtf8ToCp1252(std::string& out, std::string_view utf8, unsigned char missing = '?');

// Windows-1252 text to UTF-8.
std::string cp1252ToUtf8(std::string_view text);

// Shorthand for writing the station's Norwegian texts in UTF-8 source: W("Søk") is the
// Windows-1252 text "S\xF8k".
inline std::string W(std::string_view utf8) { return utf8ToCp1252(utf8); }

// Appends the UTF-8 form of a code point (replacement character for invalid ones).
void appendUtf8(std::string& out, char32_t cp);

}  // namespace formats
