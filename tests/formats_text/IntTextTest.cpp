// The station's text-to-integer conversion: every accepted form and every way a text fails.
#include <gtest/gtest.h>

#include "formats/IntText.h"

namespace {

struct Case {
  const char* text;
  bool converts;
  std::int32_t value;
};

TEST(IntText, ConvertsAcceptedFormsAndRejectsTheRest) {
  const Case cases[] = {
      {"1234566", true, 1234566},
      {"0", true, 0},
      {"0000000", true, 0},
      {"-123456", true, -123456},
      {"+42", true, 42},
      {" 123456", true, 123456},     // leading blanks are skipped
      {"   -7", true, -7},
      {"123 ", false, 0},            // a trailing blank does not convert
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"abcdefg", false, 0},
      {"12a", false, 0},
      {"1234567 Sjekksifferfeil", false, 0},
      {"$FF", true, 255},
      {"xff", true, 255},
      {"Xff", true, 255},
      {"0x1A", true, 26},
      {"0X1a", true, 26},
      {"-$10", true, -16},
      {"$", false, 0},
      {"0x", false, 0},
      {"$FFFFFFFF", true, -1},       // a hexadecimal text spells a 32-bit pattern
      {"$100000000", false, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},      // overflow does not convert
      {"99999999999999999999999999", false, 0},
      {"\t5", false, 0},             // only blanks are skipped
      {"1.5", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = formats::tryTextToInt(c.text);
    EXPECT_EQ(v.has_value(), c.converts);
    EXPECT_EQ(formats::textToInt(c.text), c.value);
    if (c.converts) {
      EXPECT_EQ(*v, c.value);
    }
  }
}

TEST(IntText, FallbackIsUsedOnlyWhenTheTextDoesNotConvert) {
  EXPECT_EQ(formats::textToInt("abc", 250), 250);
  EXPECT_EQ(formats::textToInt("0", 250), 0);
}

}  // namespace
