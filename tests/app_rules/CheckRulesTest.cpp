// Check digit, rental classification, age ranges and the owner verdict rule, as tables.
#include <gtest/gtest.h>

#include "app/CheckRules.h"
#include "formats/IntText.h"

namespace {

using app::OwnerColour;

// A seven-digit number passes when its last digit equals the check digit of its first six: 1234566
// splits into 123456 and 6, which match, while 1234567 ends in 7.
TEST(CheckDigit, WorkedExampleAndDesignedLimit) {
  EXPECT_EQ(app::brikkenrsjekk(123456), 6);
  EXPECT_EQ(app::brikkenrsjekk(405300), 5);
  EXPECT_EQ(app::brikkenrsjekk(0), 0);  // the loop runs once, so 0 is valid
  EXPECT_TRUE(app::sjekkbrikkenummer(1234566));
  EXPECT_FALSE(app::sjekkbrikkenummer(1234567));
  EXPECT_TRUE(app::sjekkbrikkenummer(4053005));
  EXPECT_TRUE(app::sjekkbrikkenummer(0));
}

TEST(CheckDigit, WhichTextsAreTestedAndHowTheyFare) {
  struct Case {
    const char* text;
    bool error;
  };
  // Only seven-character texts reach the digit test; those that do not convert are taken as 0 and
  // so pass.
  const Case cases[] = {
      {"1234566", false},
      {"1234567", true},
      {"0000000", false},   // converts to 0, which is valid
      {"abcdefg", false},   // does not convert: counts as 0
      {"-123456", true},    // truncating arithmetic on a negative value
      {" 123456", true},    // value 123456: check digit of 12345 is 5, not 6
      {"123456", false},    // six characters are never tested
      {"12345678", false},  // nor eight
      {"1234", false},      // a short number is a rental chip
      {"", false},
      {"0", false},
      {"1234567 Sjekksifferfeil", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::hasCheckDigitError(c.text), c.error);
  }
}

TEST(CheckRules, OnlyDigitsWithSurroundingBlanksAreChipNumbers) {
  struct Case {
    const char* text;
    bool number;
  };
  // Blanks may only surround the digits: an inner blank, a tab, a sign or a letter makes the text
  // no chip number, while an empty or all-blank text still counts as one.
  const Case cases[] = {
      {"1234566", true},  {"", true},          {"0", true},        {" 123456", true},
      {"1234566 ", true}, {"   ", true},       {"12 34", false},   {"abcdefg", false},
      {"-123456", false}, {"+3500014", false}, {"$1F", false},     {"1234	", false},
      {"1234567 Sjekksifferfeil", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::isChipNumberText(c.text), c.number);
  }
  // The suffix is added once: a text that already carries it comes back unchanged, and even an
  // empty text gets it.
  EXPECT_EQ(app::markCheckDigitError("1234567"), "1234567 Sjekksifferfeil");
  EXPECT_EQ(app::markCheckDigitError("1234567 Sjekksifferfeil"), "1234567 Sjekksifferfeil");
  EXPECT_EQ(app::markCheckDigitError(""), " Sjekksifferfeil");
}

// Only the length counts, not whether the characters are digits, so "ab c" is short too.
TEST(CheckRules, ShortNumbersAreAtMostFourCharacters) {
  EXPECT_TRUE(app::isShortNumber(""));
  EXPECT_TRUE(app::isShortNumber("0"));
  EXPECT_TRUE(app::isShortNumber("1234"));
  EXPECT_TRUE(app::isShortNumber("ab c"));
  EXPECT_FALSE(app::isShortNumber("12345"));
}

TEST(AgeRule, BoundariesWithTheDesignedLimitAndWithLimitZero) {
  const std::int32_t designed = formats::textToInt(app::kDesignedHighestApproved);
  const std::int32_t afterNonNumber = formats::textToInt("abc");
  ASSERT_EQ(afterNonNumber, 0);
  struct Case {
    std::int32_t n;
    bool tooOldDesigned;
    bool tooOldLimitZero;
  };
  // Read in pairs around each boundary: 200001–245999 and 500001–507999 are too old under either
  // limit, while 3000001–4053004 are too old only under the designed limit; 0, negatives and
  // 9999999 never are.
  const Case cases[] = {
      {4053004, true, false},  {4053005, false, false}, {3000000, false, false},
      {3000001, true, false},  {200000, false, false},  {200001, true, true},
      {245999, true, true},    {246000, false, false},  {500000, false, false},
      {500001, true, true},    {507999, true, true},    {508000, false, false},
      {0, false, false},       {-5, false, false},      {9999999, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(app::isTooOld(c.n, designed), c.tooOldDesigned);
    EXPECT_EQ(app::isTooOld(c.n, afterNonNumber), c.tooOldLimitZero);
  }
}

TEST(OwnerVerdict, FirstMatchingRowWins) {
  struct Case {
    bool alderok, leiebrikke, tooOldVisible;
    app::OwnerVerdict expected;
  };
  // In these rows a rental chip that failed the age test is green with "Leiebrikke Ok"; every
  // other row is light red exactly when the too-old banner is visible, even when the age test
  // passed.
  const Case cases[] = {
      {true, false, false, {OwnerColour::Green, "Ok", false, true}},
      {true, true, false, {OwnerColour::Green, "Ok", false, true}},
      {true, false, true, {OwnerColour::LightRed, "Ok", false, true}},  // replaced battery
      {false, false, true, {OwnerColour::LightRed, "Ok", true, false}},
      {false, false, false, {OwnerColour::Green, "Ok", true, false}},
      {false, true, true, {OwnerColour::Green, "Leiebrikke Ok", false, true}},
      {false, true, false, {OwnerColour::Green, "Leiebrikke Ok", false, true}},
  };
  for (const auto& c : cases) {
    // The trace prints the three flags as digits, for example "011" for a rental chip with the
    // banner shown.
    SCOPED_TRACE(testing::Message() << c.alderok << c.leiebrikke << c.tooOldVisible);
    EXPECT_EQ(app::ownerVerdict(c.alderok, c.leiebrikke, c.tooOldVisible), c.expected);
  }
}

}  // namespace
