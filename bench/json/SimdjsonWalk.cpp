// simdjson's on-demand walk, compiled for this machine's own instruction set (see CMakeLists.txt)
// so that it shows the best this machine can do.
#include "json/SimdjsonWalk.h"

#include <simdjson.h>

#include <cstdlib>
#include <string_view>

#include "formats/Cp1252.h"
#include "formats/JsonNumberText.h"

// Holds the simdjson type behind the header's forward declaration. padded_string copies the text
// into a buffer with the extra bytes simdjson reads past the end.
struct SimdjsonText::Padded {
  simdjson::padded_string text;
};

SimdjsonText::SimdjsonText(const std::string& text)
    : padded_(std::make_unique<Padded>(Padded{simdjson::padded_string(text)})) {}
// Defaulted here, where Padded is a complete type, so unique_ptr can destroy it.
SimdjsonText::~SimdjsonText() = default;

namespace {

// The parser keeps its buffers from one read to the next, which is how it is meant to be used.
simdjson::ondemand::parser& parser() {
  // Both functions share this one parser. A document it yields stays usable only until the next
  // call to iterate.
  static simdjson::ondemand::parser p;
  return p;
}

}  // namespace

std::size_t walkSimdjson(const SimdjsonText& text, const char* const* members, std::size_t count) {
  simdjson::ondemand::document doc;
  if (parser().iterate(text.padded_->text).get(doc)) std::abort();
  simdjson::ondemand::array list;
  simdjson::ondemand::json_type rootType;
  if (doc.type().get(rootType)) std::abort();
  // An object root is searched for ClientUID. Any other root must itself be an array.
  if (rootType == simdjson::ondemand::json_type::object) {
    if (doc.find_field("ClientUID").get_array().get(list)) std::abort();
  } else if (doc.get_array().get(list)) {
    std::abort();
  }
  std::size_t bytes = 0;
  for (auto element : list) {
    simdjson::ondemand::object object;
    if (element.get_object().get(object)) std::abort();
    for (std::size_t m = 0; m < count; ++m) {
      simdjson::ondemand::value v;
      // The unordered lookup also finds members that come before the current position in the
      // object, so the members can be requested in any order.
      if (object.find_field_unordered(members[m]).get(v)) std::abort();
      simdjson::ondemand::json_type type;
      if (v.type().get(type)) std::abort();
      std::string out;
      // Null and other kinds leave out empty, as in the other walks.
      if (type == simdjson::ondemand::json_type::string) {
        std::string_view s;
        if (v.get_string().get(s)) std::abort();
        out = formats::utf8ToCp1252(s);
      } else if (type == simdjson::ondemand::json_type::number) {
        double d;
        if (v.get_double().get(d)) std::abort();
        out = formats::jsonNumberText(d, ',');
      }
      bytes += out.size();
    }
  }
  return bytes;
}

std::size_t countSimdjsonList(const SimdjsonText& text) {
  simdjson::ondemand::document doc;
  if (parser().iterate(text.padded_->text).get(doc)) std::abort();
  simdjson::ondemand::array list;
  if (doc.get_array().get(list)) std::abort();
  std::size_t n = 0;
  for (auto element : list) {
    std::int64_t value;
    if (element.get_int64().get(value)) std::abort();
    // Each element must read as a 64-bit integer. Counting the non-negative ones gives the length
    // for a list of digits.
    n += value >= 0;
  }
  return n;
}
