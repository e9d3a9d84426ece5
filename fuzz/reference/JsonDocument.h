// Reading a JSON text into a tree of values; the document owns the whole tree.
// The earlier reader, kept unchanged (namespace aside) as what json_diff_fuzz compares with.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "fuzz/reference/JsonArena.h"
#include "fuzz/reference/JsonValue.h"

namespace reference_json {

// The tree read from one JSON text. Its values stay valid while the document lives (moving the
// document keeps them in place); releasing it releases every value at once.
class JsonDocument {
 public:
  JsonDocument(JsonDocument&&) noexcept = default;
  JsonDocument& operator=(JsonDocument&&) noexcept = default;

  const JsonValue& root() const { return *root_; }

  // Heap bytes the tree holds (whole arena chunks).
  std::size_t heapBytes() const { return arena_.reservedBytes(); }

 private:
  friend std::optional<JsonDocument> readJson(std::string_view bytes);
  JsonDocument(JsonArena arena, const JsonValue* root) : arena_(std::move(arena)), root_(root) {}

  JsonArena arena_;
  const JsonValue* root_;
};

// Reads the bytes as 8-bit text; strings are taken as UTF-8 (see JsonParser for the details and
// the tolerant rules). A UTF-8 byte order mark at the start is skipped, text after the first
// value is not looked at. Returns no value, with nothing left allocated, for any text that
// cannot be read, including an empty one and one nested deeper than 1,000 lists and objects.
std::optional<JsonDocument> readJson(std::string_view bytes);

// Reads a byte buffer from its current position to its end.
std::optional<JsonDocument> readJson(std::string_view buffer, std::size_t position);

// Reads station text (Windows-1252): its characters are taken as they are, so "Testløp" in the
// text gives the string Testløp, then the text is read as above.
std::optional<JsonDocument> readJsonText(std::string_view text);

}  // namespace reference_json
