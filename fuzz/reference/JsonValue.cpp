// JSON values: lookup through the objects' name index, elements, and conversion to station text.
// The earlier reader, kept unchanged (namespace aside) as what json_diff_fuzz compares with.
#include "fuzz/reference/JsonValue.h"

#include <cstring>

#include "formats/Cp1252.h"
#include "formats/JsonNumberText.h"

namespace reference_json {

using formats::codePointToCp1252;
using formats::cp1252ToCodePoint;
using formats::jsonNumberText;

namespace {

// An object's member array is preceded by 8 bytes whose first four hold the position of the
// root of its name index (see JsonParser).
std::uint32_t indexRoot(const JsonMember* members) {
  std::uint32_t root;
  std::memcpy(&root, reinterpret_cast<const std::byte*>(members) - 8, sizeof root);
  return root;
}

// Ordinal comparison of a Windows-1252 name, taken character by character as Unicode, with a
// UTF-16 name: negative, zero or positive like memcmp.
int compareName(std::string_view cp1252, std::u16string_view utf16) {
  const std::size_t n = cp1252.size() < utf16.size() ? cp1252.size() : utf16.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(cp1252[i]);
    const char32_t a = byte < 0x80 ? byte : cp1252ToCodePoint(byte);
    const char32_t b = utf16[i];
    if (a != b) return a < b ? -1 : 1;
  }
  if (cp1252.size() == utf16.size()) return 0;
  return cp1252.size() < utf16.size() ? -1 : 1;
}

// UTF-16 to Windows-1252. A surrogate pair is one character (and never in Windows-1252), a lone
// surrogate is a character missing from it as well.
std::string utf16ToCp1252(std::u16string_view text) {
  std::string out;
  out.resize(text.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      out[n++] = static_cast<char>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      out[n++] = '?';
      ++i;
    } else {
      out[n++] = static_cast<char>(codePointToCp1252(u, '?'));
    }
  }
  out.resize(n);
  return out;
}

}  // namespace

std::u16string_view JsonMember::nameView() const {
  std::uint32_t length;
  std::memcpy(&length, reinterpret_cast<const std::byte*>(name) - sizeof length, sizeof length);
  return {name, length};
}

const JsonValue* JsonValue::member(std::string_view name) const {
  if (kind_ != JsonKind::Object) return this;
  if (count_ == 0) return nullptr;
  const JsonMember* members = payload_.members;
  std::uint32_t node = indexRoot(members);
  while (node != JsonMember::kNoMember) {
    const JsonMember& m = members[node];
    const int c = compareName(name, m.nameView());
    if (c == 0) return &m.value;
    node = c < 0 ? m.left : m.right;
  }
  return nullptr;
}

std::size_t JsonValue::count() const {
  return kind_ == JsonKind::List || kind_ == JsonKind::Object ? count_ : 0;
}

const JsonValue* JsonValue::at(std::ptrdiff_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= count()) return nullptr;
  if (kind_ == JsonKind::List) return &payload_.elements[i];
  return &payload_.members[i].value;
}

std::string JsonValue::nameAt(std::ptrdiff_t i) const {
  if (kind_ != JsonKind::Object || i < 0 || static_cast<std::size_t>(i) >= count_) return {};
  return utf16ToCp1252(payload_.members[i].nameView());
}

std::u16string_view JsonValue::text16() const {
  if (kind_ != JsonKind::String) return {};
  return {payload_.text, count_};
}

std::string JsonValue::asText(char decimalSeparator) const {
  switch (kind_) {
    case JsonKind::String: return utf16ToCp1252(text16());
    case JsonKind::Number: return jsonNumberText(payload_.number, decimalSeparator);
    case JsonKind::Boolean: return payload_.boolean ? "true" : "false";
    case JsonKind::Base:
    case JsonKind::Null:
    case JsonKind::List:
    case JsonKind::Object: break;
  }
  return {};
}

}  // namespace reference_json
