// The pure rules of a chip check: check digit, rental classification, age ranges, owner verdict.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The check digit (0 to 9) that belongs to a payload: Luhn mod 10, weights 2, 1, 2, ... from the
// rightmost digit, the digits of each product summed. Truncating 32-bit arithmetic throughout.
std::int32_t brikkenrsjekk(std::int32_t payload);

// True when the value's last digit is the check digit of the rest.
bool sjekkbrikkenummer(std::int32_t value);

// A chip-number text of at most four characters is a short number: a rental chip.
bool isShortNumber(std::string_view chipText);

// True when a chip-number text must be rejected for its check digit: exactly seven characters
// whose value (0 when the text does not convert) fails the check.
bool hasCheckDigitError(std::string_view chipText);

// True when a chip-number text is a number at all: digits, with blanks around them allowed (the
// empty text included, a short number by design). Any other text converts to 0, which would pass
// the age test as a valid chip.
bool isChipNumberText(std::string_view chipText);

// The mark of a rejected chip number, appended to the field.
inline constexpr std::string_view kCheckDigitMark = " Sjekksifferfeil";

// The field's text after a rejection: the mark appended, unless the text already ends with it.
std::string markCheckDigitError(std::string_view chipText);

// The designed highest approved chip number.
inline constexpr const char* kDesignedHighestApproved = "4053005";

// True when the chip number lies in one of the too-old ranges for the given highest approved
// number: (3000000, limit), (200000, 246000) or (500000, 508000), all exclusive.
bool isTooOld(std::int32_t number, std::int32_t limit);

// How a found owner turns into the verdict panels and the owner panel's colour.
enum class OwnerColour { Green, LightRed };

struct OwnerVerdict {
  OwnerColour colour;
  std::string text;  // the verdict text for lbLbrikkenerok (its visibility is not changed)
  bool showUgyldig;
  bool showOk;

  bool operator==(const OwnerVerdict&) const = default;
};

// First matching row wins: alderok; not alderok and not leiebrikke; not alderok and leiebrikke.
OwnerVerdict ownerVerdict(bool alderok, bool leiebrikke, bool tooOldBannerVisible);

}  // namespace app
