// One value of a JSON document: its kind, member lookup by name, elements, and its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/JsonKind.h"

namespace formats {

// Values live inside their JsonDocument and are handed out as const pointers; they stay valid as
// long as the document does. A value is 8 bytes: a number is its double itself; every other kind
// sits in the space of NaN bit patterns, which reading never produces, as a tag and a pointer to
// its text, elements or members in the document (or the truth of a boolean).
class JsonValue {
 public:
  JsonKind kind() const {
    const auto top = static_cast<std::uint32_t>(bits_ >> 48);
    return top < kTagged ? JsonKind::Number : static_cast<JsonKind>(top - kTagged);
  }

  // On an object: the value of the first member whose name equals `name` exactly (ordinal,
  // case-sensitive), found through the object's name index, or nullptr when there is none.
  // On a list, and on a number, string, boolean or null: this value itself, so that a reply that
  // is a bare list can stand where an object holding the list was expected.
  // `name` is station text (Windows-1252); each byte stands for its Unicode character.
  const JsonValue* member(std::string_view name) const;

  // Elements of a list or members of an object; 0 for every other kind.
  std::size_t count() const;

  // On a list, its i-th element (0-based); on an object, the value of its i-th member in the
  // order of the text. nullptr when i is below 0 or not below count(), and on other kinds.
  const JsonValue* at(std::ptrdiff_t i) const;

  // The name of an object's i-th member as Windows-1252 text ("?" for characters it lacks);
  // empty outside the range and on other kinds.
  std::string nameAt(std::ptrdiff_t i) const;

  // The value as station text:
  // - a string: its text in Windows-1252, each character Windows-1252 lacks (a surrogate pair
  //   counting as one character) becoming "?";
  // - a number: its general decimal form (see jsonNumberText) with the given decimal separator,
  //   which the station takes from the operator's regional settings;
  // - null, a list or an object: the empty text;
  // - a boolean: "true" or "false".
  std::string asText(char decimalSeparator) const;

  // The number of a number value, else 0. Numbers are held as doubles (the 64-bit range and
  // precision, which is all the 15-digit text form can show).
  double number() const {
    if (kind() != JsonKind::Number) return 0.0;
    double d;
    std::memcpy(&d, &bits_, sizeof d);
    return d;
  }
  // The truth of a boolean value, else false.
  bool boolean() const { return kind() == JsonKind::Boolean && (bits_ & kPayload) != 0; }
  // The UTF-16 text of a string value, else empty.
  std::u16string text16() const;

 private:
  friend class JsonParser;

  // Tagged values have 0xFFF8 + their kind in the top 16 bits: negative NaNs with a payload, a bit
  // pattern no number read from text has (reading gives finite numbers and infinities only).
  static constexpr std::uint32_t kTagged = 0xFFF8;
  static constexpr std::uint64_t kPayload = (std::uint64_t{1} << 48) - 1;

  static constexpr std::uint64_t tagged(JsonKind kind, std::uint64_t payload) {
    return (std::uint64_t{kTagged + static_cast<std::uint32_t>(kind)} << 48) | payload;
  }
  const void* pointer() const { return reinterpret_cast<const void*>(bits_ & kPayload); }

  std::uint64_t bits_ = tagged(JsonKind::Base, 0);
};

static_assert(sizeof(JsonValue) == 8, "values are kept compact");
static_assert(static_cast<unsigned>(JsonKind::Base) == 0 &&
                  static_cast<unsigned>(JsonKind::Object) < 8,
              "every kind but numbers fits the tag");

}  // namespace formats
