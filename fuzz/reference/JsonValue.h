// One value of a JSON document: its kind, member lookup by name, elements, and its text.
// The earlier reader, kept unchanged (namespace aside) as what json_diff_fuzz compares with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/JsonKind.h"

namespace reference_json {

using formats::JsonKind;

struct JsonMember;

// Values live inside their JsonDocument and are handed out as const pointers; they stay valid as
// long as the document does. A value is 16 bytes: strings and names point at UTF-16 text in the
// document, lists and objects at their element and member arrays.
class JsonValue {
 public:
  JsonKind kind() const { return kind_; }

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
  double number() const { return kind_ == JsonKind::Number ? payload_.number : 0.0; }
  // The truth of a boolean value, else false.
  bool boolean() const { return kind_ == JsonKind::Boolean && payload_.boolean; }
  // The UTF-16 text of a string value, else empty.
  std::u16string_view text16() const;

 private:
  friend class JsonParser;

  JsonKind kind_ = JsonKind::Base;
  // Level in the name index of the object member whose value this is (0 when not indexed). It
  // sits here, in padding the value has anyway, to keep member records at 32 bytes.
  std::uint8_t indexLevel_ = 0;
  std::uint16_t unused_ = 0;
  // Elements of a list, members of an object, UTF-16 units of a string.
  std::uint32_t count_ = 0;
  union Payload {
    double number;
    bool boolean;
    const char16_t* text;
    const JsonValue* elements;
    const JsonMember* members;
  } payload_{0.0};
};

static_assert(sizeof(JsonValue) == 16, "values are kept compact");

// One member of an object: the name (shared by every member of the document with the same
// spelling), its links in the object's name index, and the value.
struct JsonMember {
  // Interned UTF-16 name; its length is kept in the 4 bytes before the first unit.
  const char16_t* name;
  // Positions of the children in the object's AA tree, or kNoMember.
  std::uint32_t left;
  std::uint32_t right;
  JsonValue value;

  static constexpr std::uint32_t kNoMember = 0xFFFFFFFFu;

  std::u16string_view nameView() const;
};

static_assert(sizeof(JsonMember) == 32, "member records are kept compact");

}  // namespace reference_json
