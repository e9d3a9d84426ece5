// Kind names of JSON values.
#include "formats/JsonKind.h"

namespace formats {

// Maps each of the seven kinds to its name, prefixed with "js".
const char* jsonKindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Base: return "jsBase";
    case JsonKind::Number: return "jsNumber";
    case JsonKind::String: return "jsString";
    case JsonKind::Boolean: return "jsBoolean";
    case JsonKind::Null: return "jsNull";
    case JsonKind::List: return "jsList";
    case JsonKind::Object: return "jsObject";
  }
  // Reached only for a value outside the seven enumerators, which then reads as "jsBase".
  return "jsBase";
}

}  // namespace formats
