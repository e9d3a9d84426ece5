// The seven kinds of value the JSON reader produces, and their kind names.
#pragma once

#include <cstdint>

namespace formats {

// Base is the common ground of the other kinds and is never produced by reading.
enum class JsonKind : std::uint8_t { Base, Number, String, Boolean, Null, List, Object };

// "jsBase", "jsNumber", "jsString", "jsBoolean", "jsNull", "jsList" or "jsObject".
const char* jsonKindName(JsonKind kind);

}  // namespace formats
