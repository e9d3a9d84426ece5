// Windows-1252 text: the station's 8-bit characters against Unicode and UTF-8.
#include <gtest/gtest.h>

#include "formats/Cp1252.h"

namespace {

TEST(Cp1252, NorwegianLettersAndTheEuroRoundTripThroughUtf8) {
  // W gives one Windows-1252 byte per letter of the literal, as the next line spells out byte by
  // byte.
  const std::string cp = formats::W("Søk på æøå ÆØÅ €");
  EXPECT_EQ(cp, std::string("S\xF8k p\xE5 \xE6\xF8\xE5 \xC6\xD8\xC5 \x80"));
  EXPECT_EQ(formats::cp1252ToUtf8(cp), "Søk på æøå ÆØÅ €");
}

TEST(Cp1252, MissingCharactersAndIllFormedUtf8BecomeTheReplacement) {
  EXPECT_EQ(formats::utf8ToCp1252("中"), "?");
  EXPECT_EQ(formats::utf8ToCp1252("a\xC3"), "a?");          // cut short at the end
  EXPECT_EQ(formats::utf8ToCp1252("\x80x"), "?x");          // stray continuation byte
  EXPECT_EQ(formats::utf8ToCp1252("\xC0\xAF"), "?");        // overlong form
  EXPECT_EQ(formats::utf8ToCp1252("\xF0\x9F\x98\x80", 0xBF), "\xBF");
}

TEST(Cp1252, UnassignedBytesStandForTheSameCodePoints) {
  // These bytes have no character of their own. They map to the code point of the same number and
  // back, so a round trip keeps them.
  for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(formats::cp1252ToCodePoint(b), static_cast<char32_t>(b));
    EXPECT_EQ(formats::codePointToCp1252(b), b);
  }
  EXPECT_EQ(formats::cp1252ToCodePoint(0x80), U'\u20AC');
  EXPECT_EQ(formats::codePointToCp1252(U'\u20AC'), 0x80);
  // The second argument is returned for a code point that no byte stands for.
  EXPECT_EQ(formats::codePointToCp1252(0x4E2D, 0xBF), 0xBF);
}

}  // namespace
