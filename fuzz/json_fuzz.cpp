// libFuzzer target for the JSON reader: read, walk the whole tree, turn every value into text and
// check the lookup promises of every list and object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/JsonDocument.h"

using formats::JsonKind;
using formats::JsonValue;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::ptrdiff_t positionOf(const JsonValue& object, const JsonValue* member) {
  const auto n = static_cast<std::ptrdiff_t>(object.count());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (object.at(i) == member) return i;
  }
  return -1;
}

// A name whose Windows-1252 text holds no "?" has all its characters in Windows-1252, so the
// station can spell it: the lookup must find it, and give the first member of that name.
void checkObject(const JsonValue& object) {
  const auto n = static_cast<std::ptrdiff_t>(object.count());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const std::string name = object.nameAt(i);
    const JsonValue* found = object.member(name);
    const bool spellable = name.find('?') == std::string::npos;
    if (found == nullptr) {
      check(!spellable);
      continue;
    }
    const std::ptrdiff_t at = positionOf(object, found);
    check(at >= 0 && object.nameAt(at) == name);
    if (spellable) {
      check(at <= i);
      for (std::ptrdiff_t k = 0; k < at; ++k) check(object.nameAt(k) != name);
    }
  }
}

void walk(const JsonValue& v, unsigned depth) {
  check(depth <= 1000);  // 1,000 nested lists or objects, then their elements
  (void)v.asText(',');
  (void)v.asText('.');
  const auto n = static_cast<std::ptrdiff_t>(v.count());
  check(v.at(-1) == nullptr && v.at(n) == nullptr);
  switch (v.kind()) {
    case JsonKind::List:
      check(v.member("UID") == &v);
      for (std::ptrdiff_t i = 0; i < n; ++i) walk(*v.at(i), depth + 1);
      break;
    case JsonKind::Object:
      checkObject(v);
      for (std::ptrdiff_t i = 0; i < n; ++i) walk(*v.at(i), depth + 1);
      break;
    case JsonKind::Number:
    case JsonKind::String:
    case JsonKind::Boolean:
    case JsonKind::Null:
      check(v.member("UID") == &v && n == 0);
      break;
    case JsonKind::Base:
      check(false);  // never produced by reading
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto doc = formats::readJson(bytes)) walk(doc->root(), 0);
  return 0;
}
