// The general decimal form in which the station shows a JSON number.
#pragma once

#include <string>

namespace formats {

// The value rounded to at most 15 significant digits, in fixed notation when the rounded value is
// 0 or its magnitude is at least 0.0001 and below 10^15, otherwise in scientific notation: one
// digit, the fraction, "E" and the exponent ("-" for negative, no "+", no leading zeros).
// Trailing zeros of the fraction and a bare decimal separator are dropped. So 4053005 gives
// "4053005", 12.5 gives "12,5" with ',' as separator, 0.00001 gives "1E-5" and 1e20 "1E20".
// Negative zero gives "0"; infinities give "INF" and "-INF", NaN gives "NAN".
std::string jsonNumberText(double value, char decimalSeparator);

}  // namespace formats
