// JSON values: lookup through the objects' name index, elements, and conversion to station text.
#include "formats/JsonValue.h"

#include "formats/Cp1252.h"
#include "formats/JsonBlocks.h"
#include "formats/JsonNumberText.h"

namespace formats {

namespace {

using jsonblocks::List;
using jsonblocks::Object;
using jsonblocks::Text;

bool isAscii(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, sizeof word);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  }
  return true;
}

// Calls `unit` with each UTF-16 unit of a stored text (see jsonblocks::Text: every unit is one
// to three well-formed bytes).
template <typename F>
void forEachUnit(std::string_view bytes, F unit) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned c = s[i];
    if (c < 0x80) {
      unit(static_cast<char16_t>(c));
      ++i;
    } else if (c < 0xE0) {
      unit(static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F)));
      i += 2;
    } else {
      unit(static_cast<char16_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)));
      i += 3;
    }
  }
}

// A stored text as Windows-1252. A surrogate pair is one character (and never in Windows-1252),
// a lone surrogate is a character missing from it as well.
std::string textToCp1252(std::string_view bytes) {
  // Most texts of a reply (names, clubs, numbers as text) are plain ASCII, which is the same
  // bytes in Windows-1252.
  if (isAscii(bytes)) return std::string(bytes);
  std::string out(bytes.size(), '\0');
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t o = 0;
  bool afterHigh = false;  // the unit before was a high surrogate that still waits for its pair
  for (std::size_t i = 0; i < n;) {
    const unsigned c = s[i];
    if (c < 0x80) {
      out[o++] = static_cast<char>(c);
      ++i;
      afterHigh = false;
      continue;
    }
    char16_t u;
    if (c < 0xE0) {
      u = static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else {
      u = static_cast<char16_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      i += 3;
    }
    if (afterHigh && u >= 0xDC00 && u <= 0xDFFF) {
      afterHigh = false;  // the pair's '?' is out already
      continue;
    }
    afterHigh = u >= 0xD800 && u <= 0xDBFF;
    out[o++] = static_cast<char>(codePointToCp1252(u, '?'));
  }
  out.resize(o);
  return out;
}

// The bytes a name has in the document when it is given as station text: each Windows-1252
// character as the one to three bytes of its unit. `buffer` holds them when they differ from the
// name's own bytes.
std::string_view storedForm(std::string_view cp1252, std::string& buffer) {
  if (isAscii(cp1252)) return cp1252;
  buffer.clear();
  for (const char c : cp1252) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t cp = byte < 0x80 ? byte : cp1252ToCodePoint(byte);
    if (cp < 0x80) {
      buffer.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      buffer.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      buffer.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      buffer.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      buffer.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      buffer.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return buffer;
}

}  // namespace

const JsonValue* JsonValue::member(std::string_view name) const {
  if (kind() != JsonKind::Object) return this;
  const auto* object = static_cast<const Object*>(pointer());
  if (object == nullptr) return nullptr;
  std::string buffer;
  const std::string_view key = storedForm(name, buffer);
  // Binary search over the distinct names; each entry is the first member of its name.
  const jsonblocks::Shape* shape = object->shape;
  const Text* const* names = shape->names();
  const std::uint32_t* first = shape->firstByName();
  std::uint32_t lo = 0;
  std::uint32_t hi = shape->distinct;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const int c = jsonblocks::compareNames(names[first[mid]]->view(), key);
    if (c == 0) return jsonblocks::elementAt(&object->elements, object->start(), first[mid]);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

std::size_t JsonValue::count() const {
  const JsonKind k = kind();
  if (k != JsonKind::List && k != JsonKind::Object) return 0;
  // An empty list or object has no block; the count is the first field of both kinds of block.
  const auto* elements = static_cast<const jsonblocks::Elements*>(pointer());
  return elements == nullptr ? 0 : elements->count;
}

const JsonValue* JsonValue::at(std::ptrdiff_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= count()) return nullptr;
  const auto index = static_cast<std::uint32_t>(i);
  if (kind() == JsonKind::List) {
    const auto* list = static_cast<const List*>(pointer());
    return jsonblocks::elementAt(&list->elements, list->start(), index);
  }
  const auto* object = static_cast<const Object*>(pointer());
  return jsonblocks::elementAt(&object->elements, object->start(), index);
}

std::string JsonValue::nameAt(std::ptrdiff_t i) const {
  if (kind() != JsonKind::Object || i < 0 || static_cast<std::size_t>(i) >= count()) return {};
  const auto* object = static_cast<const Object*>(pointer());
  return textToCp1252(object->shape->names()[i]->view());
}

std::u16string JsonValue::text16() const {
  if (kind() != JsonKind::String || pointer() == nullptr) return {};
  const std::string_view bytes = static_cast<const Text*>(pointer())->view();
  std::u16string out;
  out.reserve(bytes.size());
  forEachUnit(bytes, [&out](char16_t u) { out.push_back(u); });
  return out;
}

std::string JsonValue::asText(char decimalSeparator) const {
  switch (kind()) {
    case JsonKind::String:
      if (pointer() == nullptr) return {};
      return textToCp1252(static_cast<const Text*>(pointer())->view());
    case JsonKind::Number: return jsonNumberText(number(), decimalSeparator);
    case JsonKind::Boolean: return boolean() ? "true" : "false";
    case JsonKind::Base:
    case JsonKind::Null:
    case JsonKind::List:
    case JsonKind::Object: break;
  }
  return {};
}

}  // namespace formats
