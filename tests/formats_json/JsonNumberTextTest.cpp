// The general decimal form of numbers, directly and through reading.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "formats/JsonDocument.h"
#include "formats/JsonNumberText.h"

namespace {

TEST(JsonNumberText, GeneralDecimalForm) {
  const struct {
    double value;
    const char* comma;
  } rows[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {4053005, "4053005"},
      {-17, "-17"},
      {12.5, "12,5"},
      {-12.5, "-12,5"},
      {0.1, "0,1"},
      {0.0001, "0,0001"},              // three zeros after the separator: still fixed
      {0.00012, "0,00012"},
      {0.00001, "1E-5"},
      {0.000015, "1,5E-5"},
      {-0.00001, "-1E-5"},
      {123456789012345, "123456789012345"},  // 15 digits: all of them
      {999999999999999, "999999999999999"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {1.5e300, "1,5E300"},
      {1234567890123456, "1,23456789012346E15"},
      {12345678901234.56, "12345678901234,6"},
      {999999999999999.9, "1E15"},     // rounding carries into a sixteenth digit
      {0.9999999999999999, "1"},
      {0.000099999999999999999, "0,0001"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {100.0, "100"},
      {100.25, "100,25"},
      {1e14, "100000000000000"},
      {5e-324, "4,94065645841247E-324"},
      {std::numeric_limits<double>::max(), "1,79769313486232E308"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(formats::jsonNumberText(row.value, ','), row.comma) << row.value;
  }
}

TEST(JsonNumberText, TheCallerChoosesTheSeparatorWhateverTheLocale) {
  // "." is read as the decimal point, and the text uses only the separator passed in, even when
  // the process runs under a locale that writes numbers with a comma.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  const bool haveNorwegian = std::setlocale(LC_ALL, "nb_NO.UTF-8") != nullptr ||
                             std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const auto doc = formats::readJson("[12.5, 0.0001, 1e-5, 2.50e3]");
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_TRUE(doc);
  const formats::JsonValue& list = doc->root();
  EXPECT_EQ(list.at(0)->asText(','), "12,5");
  EXPECT_EQ(list.at(0)->asText('.'), "12.5");
  EXPECT_EQ(list.at(1)->asText(','), "0,0001");
  EXPECT_EQ(list.at(2)->asText(','), "1E-5");
  EXPECT_EQ(list.at(3)->asText(','), "2500");
  if (!haveNorwegian) GTEST_LOG_(INFO) << "no comma locale installed; read under the C locale";
}

}  // namespace
