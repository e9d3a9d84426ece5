// The station's one text-to-integer conversion, used for chip numbers, limits, voltages and codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace formats {

// Leading blanks are skipped, an optional sign is taken, then decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X". Anything else (a trailing blank included), no digits,
// or a value outside signed 32 bits makes the text not convert.
std::optional<std::int32_t> tryTextToInt(std::string_view text);

// The value of the text, or `fallback` when it does not convert.
std::int32_t textToInt(std::string_view text, std::int32_t fallback = 0);

}  // namespace formats
