// How a read JSON tree is laid out in its arena: texts, element arrays, objects and their shapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "formats/JsonValue.h"

namespace formats::jsonblocks {

// A string's or a member name's text: its length, then its bytes. The bytes are the UTF-8 form of
// the UTF-16 units the text decodes to, one to three bytes a unit (a surrogate pair is two
// three-byte units), so that equal texts have equal bytes and most input needs no conversion.
struct Text {
  std::uint32_t size;
  std::string_view view() const { return {reinterpret_cast<const char*>(this + 1), size}; }
};

// The order of a shape's lookup index: shorter names first, equal lengths by their bytes. Any
// strict order would do; this one mostly decides on the lengths alone.
inline int compareNames(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Equal lengths: eight bytes at a time, compared as numbers (short names need no call).
  const char* x = a.data();
  const char* y = b.data();
  std::size_t n = a.size();
  for (; n >= 8; n -= 8, x += 8, y += 8) {
    std::uint64_t u;
    std::uint64_t v;
    std::memcpy(&u, x, sizeof u);
    std::memcpy(&v, y, sizeof v);
    if (u != v) return u < v ? -1 : 1;
  }
  for (; n > 0; --n, ++x, ++y) {
    if (*x != *y) return static_cast<unsigned char>(*x) < static_cast<unsigned char>(*y) ? -1 : 1;
  }
  return 0;
}

// Lists and objects keep their elements in one array when they have at most kPiece of them, so
// that an element is one step away. Longer ones keep a table of pieces of kPiece elements each:
// the reader then never needs a second array as long as the whole one while it closes a long
// list, which keeps the memory of a huge list near the size of its elements.
constexpr unsigned kPieceShift = 12;
constexpr std::uint32_t kPiece = 1u << kPieceShift;

struct Elements {
  std::uint32_t count;
  std::uint32_t pieced;  // 1 when a table of pieces follows instead of the elements themselves
};

inline const JsonValue* elementAt(const Elements* e, const void* start, std::uint32_t i) {
  if (e->pieced == 0) return static_cast<const JsonValue*>(start) + i;
  const JsonValue* const* pieces = static_cast<const JsonValue* const*>(start);
  return pieces[i >> kPieceShift] + (i & (kPiece - 1));
}

// The member names of an object in their order, shared by every object with the same sequence of
// names (the participants of a start list all share one), with the lookup index: the position of
// the first member of each distinct name, sorted by compareNames.
struct Shape {
  std::uint32_t count;
  std::uint32_t distinct;
  const Text* const* names() const { return reinterpret_cast<const Text* const*>(this + 1); }
  const std::uint32_t* firstByName() const {
    return reinterpret_cast<const std::uint32_t*>(names() + count);
  }
  static std::size_t bytes(std::uint32_t count) {
    return sizeof(Shape) + count * (sizeof(const Text*) + sizeof(std::uint32_t));
  }
};

struct List {
  Elements elements;
  const void* start() const { return this + 1; }
};

struct Object {
  Elements elements;
  const Shape* shape;
  const void* start() const { return this + 1; }
};

static_assert(sizeof(List) % alignof(JsonValue) == 0 && sizeof(Object) % alignof(JsonValue) == 0);

}  // namespace formats::jsonblocks
