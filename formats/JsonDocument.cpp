// Entry points of the JSON reader.
#include "formats/JsonDocument.h"

#include "formats/Cp1252.h"
#include "formats/JsonParser.h"

namespace formats {

std::optional<JsonDocument> readJson(std::string_view bytes) {
  // A tree takes about as many bytes as its text: texts as they are, an 8-byte value for each
  // value of a few bytes of text.
  JsonArena arena(bytes.size() + bytes.size() / 4);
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

}  // namespace formats
