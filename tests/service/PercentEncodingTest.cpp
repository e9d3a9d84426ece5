// Percent-encoding of single query values.
#include <gtest/gtest.h>

#include "formats/Cp1252.h"
#include "service/PercentEncoding.h"

namespace {

using formats::W;
using service::percentEncodeValue;

TEST(PercentEncodeValue, EncodesEverythingButUnreservedCharacters) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {" ", "%20"},
      {"false ", "false%20"},
      // Characters that would otherwise add keys, end the query or be decoded twice.
      {"a&b=c", "a%26b%3Dc"},
      {"x#y", "x%23y"},
      {"1+1", "1%2B1"},
      {"%41", "%2541"},
      {"?/:;@!$'()*,", "%3F%2F%3A%3B%40%21%24%27%28%29%2A%2C"},
      {"<>\"{}|\\^[]`", "%3C%3E%22%7B%7D%7C%5C%5E%5B%5D%60"},
      // Norwegian letters go as the UTF-8 bytes of their code points.
      {W("ø"), "%C3%B8"},
      {W("æ"), "%C3%A6"},
      {W("å"), "%C3%A5"},
      {W("ØÆÅ"), "%C3%98%C3%86%C3%85"},
      // Windows-1252's own upper half: the euro sign, and an unassigned byte.
      {"\x80", "%E2%82%AC"},
      {"\x81", "%C2%81"},
      {"\xFF", "%C3%BF"},
      {std::string("\x00\x01\x7F", 3), "%00%01%7F"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percentEncodeValue(c.input), c.expected) << "input: " << c.input;
  }
}

}  // namespace
