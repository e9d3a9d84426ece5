// Test helper: a JSON tree written out as one compact line, so that a read can be compared whole.
#pragma once

#include <string>

#include "formats/Cp1252.h"
#include "formats/JsonValue.h"

namespace jsontest {

// Numbers with "." as separator, strings in quotes as UTF-8 (so tests can spell them plainly),
// lists in [], objects in {} with name:value, everything separated by ",".
inline std::string treeText(const formats::JsonValue& v) {
  using formats::JsonKind;
  switch (v.kind()) {
    case JsonKind::Number: return v.asText('.');
    case JsonKind::String: {
      std::string out = "\"";
      const std::u16string t = v.text16();
      for (std::size_t i = 0; i < t.size(); ++i) {
        char32_t c = t[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF)
          c = 0x10000 + ((c - 0xD800) << 10) + (t[++i] - 0xDC00);
        formats::appendUtf8(out, c);
      }
      return out + "\"";
    }
    case JsonKind::Boolean: return v.boolean() ? "true" : "false";
    case JsonKind::Null: return "null";
    case JsonKind::List: {
      std::string out = "[";
      for (std::size_t i = 0; i < v.count(); ++i) {
        if (i) out += ",";
        out += treeText(*v.at(static_cast<std::ptrdiff_t>(i)));
      }
      return out + "]";
    }
    case JsonKind::Object: {
      std::string out = "{";
      for (std::size_t i = 0; i < v.count(); ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i);
        if (i) out += ",";
        out += formats::cp1252ToUtf8(v.nameAt(at)) + ":" + treeText(*v.at(at));
      }
      return out + "}";
    }
    case JsonKind::Base: break;
  }
  return "?base";
}

}  // namespace jsontest
