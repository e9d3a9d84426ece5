// The pure rules of a chip check.
#include "app/CheckRules.h"

#include "formats/IntText.h"

namespace app {

std::int32_t brikkenrsjekk(std::int32_t payload) {
  std::int32_t sum = 0;
  std::int32_t weight = 2;
  do {
    // C++ division truncates toward zero and the remainder takes the dividend's sign, which is
    // the arithmetic the check digit is defined with (negative payloads included).
    std::int32_t digit = payload % 10;
    std::int32_t product = weight * digit;
    // Each product is at most 18, so adding its tens and units digits gives its digit sum. For
    // example, weight 2 times digit 7 is 14, which is counted as 5.
    sum += product / 10 + product % 10;
    payload /= 10;
    weight = 3 - weight;
  } while (payload != 0);
  // Worked example: payload 123 gives 3·2=6, 2·1=2 and 1·2=2, for a sum of 10. The outer modulo
  // then turns 10 - 0 into check digit 0 rather than 10.
  return (10 - sum % 10) % 10;
}

// Splits off the last digit: 1230 checks 0 against brikkenrsjekk(123), which is 0, so it passes.
bool sjekkbrikkenummer(std::int32_t value) { return value % 10 == brikkenrsjekk(value / 10); }

bool isShortNumber(std::string_view chipText) { return chipText.size() <= 4; }

bool hasCheckDigitError(std::string_view chipText) {
  if (isShortNumber(chipText) || chipText.size() != 7) return false;
  return !sjekkbrikkenummer(formats::textToInt(chipText));
}

bool isChipNumberText(std::string_view chipText) {
  const std::size_t first = chipText.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  const std::size_t last = chipText.find_last_not_of(' ');
  // Blanks between digits count as other characters, so "12 34" is not a chip number.
  for (std::size_t i = first; i <= last; ++i) {
    if (chipText[i] < '0' || chipText[i] > '9') return false;
  }
  return true;
}

std::string markCheckDigitError(std::string_view chipText) {
  std::string text(chipText);
  if (!chipText.ends_with(kCheckDigitMark)) text += kCheckDigitMark;
  return text;
}

bool isTooOld(std::int32_t n, std::int32_t limit) {
  return (n < limit && n > 3000000) || (n > 200000 && n < 246000) || (n > 500000 && n < 508000);
}

OwnerVerdict ownerVerdict(bool alderok, bool leiebrikke, bool tooOldBannerVisible) {
  const OwnerColour ageColour = tooOldBannerVisible ? OwnerColour::LightRed : OwnerColour::Green;
  if (alderok) return {ageColour, "Ok", false, true};
  if (!leiebrikke) return {ageColour, "Ok", true, false};
  // A rental chip is green whatever the too-old banner shows.
  return {OwnerColour::Green, "Leiebrikke Ok", false, true};
}

}  // namespace app
