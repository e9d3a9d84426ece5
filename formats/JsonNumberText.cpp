// General decimal form of numbers: 15 significant digits, fixed or scientific.
#include "formats/JsonNumberText.h"

#include <charconv>
#include <cmath>

namespace formats {

namespace {

constexpr int kSignificant = 15;

// Whole numbers that a double holds exactly and that have at most 15 digits print as they are;
// this is the common case (start numbers, chip numbers) and needs no rounding.
bool appendSmallWhole(std::string& out, double value) {
  if (!(value > -1e15 && value < 1e15) || value != std::trunc(value)) return false;
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
  out.append(buf, r.ptr);
  return true;
}

}  // namespace

std::string jsonNumberText(double value, char decimalSeparator) {
  std::string out;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  if (appendSmallWhole(out, value)) return out;

  // Round to 15 significant digits once, correctly, and take the digits and the exponent of the
  // rounded value: rounding may carry into a new digit (9.9999999999999999e14 becomes 1E15).
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                               kSignificant - 1);
  const char* p = buf;
  const char* end = r.ptr;
  if (*p == '-') {
    out.push_back('-');
    ++p;
  }
  std::string digits;
  digits.reserve(kSignificant);
  while (p < end && *p != 'e') {
    if (*p != '.') digits.push_back(*p);
    ++p;
  }
  // The exponent part is "e", a sign and at least two digits.
  const char* e = p + 1;
  const bool negativeExponent = *e == '-';
  ++e;
  int exponent = 0;
  std::from_chars(e, end, exponent);
  if (negativeExponent) exponent = -exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  if (exponent >= -4 && exponent < kSignificant) {
    if (exponent < 0) {
      out += '0';
      out += decimalSeparator;
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
      } else {
        out.append(digits, 0, whole);
        out += decimalSeparator;
        out.append(digits, whole);
      }
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += decimalSeparator;
    out.append(digits, 1);
  }
  out += 'E';
  out += std::to_string(exponent);
  return out;
}

}  // namespace formats
