// Differential libFuzzer target for the JSON reader: reads the same bytes with the reader and with
// the earlier reader kept in fuzz/reference, and demands the same whole result from both: whether
// the read succeeds, every value's kind, number, truth, UTF-16 text and station text with either
// separator, every count, element and member name, and the answer of each lookup by name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/JsonDocument.h"
#include "fuzz/reference/JsonDocument.h"

namespace {

using New = formats::JsonValue;
using Old = reference_json::JsonValue;

void check(bool ok) {
  if (!ok) std::abort();
}

template <typename Value>
std::unordered_map<const Value*, std::ptrdiff_t> positions(const Value& object) {
  std::unordered_map<const Value*, std::ptrdiff_t> at;
  const auto n = static_cast<std::ptrdiff_t>(object.count());
  for (std::ptrdiff_t i = 0; i < n; ++i) at.emplace(object.at(i), i);
  return at;
}

// Both readers answer a lookup alike: with the value itself, with nothing, or with the member at
// the same position.
void compareLookups(const New& a, const Old& b, const std::vector<std::string>& names) {
  const bool object = b.kind() == formats::JsonKind::Object;
  std::unordered_map<const New*, std::ptrdiff_t> atA;
  std::unordered_map<const Old*, std::ptrdiff_t> atB;
  if (object) {
    atA = positions(a);
    atB = positions(b);
  }
  for (const std::string& name : names) {
    const New* x = a.member(name);
    const Old* y = b.member(name);
    check((x == nullptr) == (y == nullptr));
    if (x == nullptr) continue;
    if (!object) {
      check(x == &a && y == &b);
      continue;
    }
    const auto i = atA.find(x);
    const auto k = atB.find(y);
    check(i != atA.end() && k != atB.end() && i->second == k->second);
  }
}

void compare(const New& a, const Old& b, const std::vector<std::string>& probes, unsigned depth) {
  check(depth <= 1001);
  check(a.kind() == b.kind());
  check(a.asText(',') == b.asText(','));
  check(a.asText('.') == b.asText('.'));
  const double x = a.number();
  const double y = b.number();
  check(std::memcmp(&x, &y, sizeof x) == 0);  // the sign of zero too
  check(a.boolean() == b.boolean());
  check(a.text16() == b.text16());
  const auto n = static_cast<std::ptrdiff_t>(b.count());
  check(static_cast<std::ptrdiff_t>(a.count()) == n);
  check(a.at(-1) == nullptr && a.at(n) == nullptr);
  std::vector<std::string> names = probes;
  for (std::ptrdiff_t i = -1; i <= n; ++i) {
    const std::string name = b.nameAt(i);
    check(a.nameAt(i) == name);
    if (i >= 0 && i < n) names.push_back(name);
  }
  compareLookups(a, b, names);
  for (std::ptrdiff_t i = 0; i < n; ++i) compare(*a.at(i), *b.at(i), probes, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // An odd first byte reads the bytes as station text (Windows-1252) instead.
  const bool stationText = size > 0 && (data[0] & 1) != 0;
  const auto a = stationText ? formats::readJsonText(bytes) : formats::readJson(bytes);
  const auto b = stationText ? reference_json::readJsonText(bytes) : reference_json::readJson(bytes);
  check(a.has_value() == b.has_value());
  if (!b) return 0;
  // Names to look up in every value besides its own members' names: the common ones, the empty
  // one, and the input's last bytes, which the fuzzer can shape into a name of the text.
  const std::vector<std::string> probes = {
      "UID", "ClientUID", "", "\xE5", std::string(bytes.substr(size > 8 ? size - 8 : 0))};
  compare(a->root(), b->root(), probes, 0);
  return 0;
}
