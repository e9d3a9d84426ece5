// Entry points of the JSON reader.
// The earlier reader, kept unchanged (namespace aside) as what json_diff_fuzz compares with.
#include "fuzz/reference/JsonDocument.h"

#include "formats/Cp1252.h"
#include "fuzz/reference/JsonParser.h"

namespace reference_json {

using formats::cp1252ToUtf8;

std::optional<JsonDocument> readJson(std::string_view bytes) {
  JsonArena arena;
  const JsonValue* root = JsonParser(bytes, arena).parse();
  if (root == nullptr) return std::nullopt;  // the arena, and all it held, goes here
  return JsonDocument(std::move(arena), root);
}

std::optional<JsonDocument> readJson(std::string_view buffer, std::size_t position) {
  if (position > buffer.size()) position = buffer.size();
  return readJson(buffer.substr(position));
}

std::optional<JsonDocument> readJsonText(std::string_view text) {
  return readJson(cp1252ToUtf8(text));
}

}  // namespace reference_json
