// One attribute of a scanned tag: its name and its value as delivered to the handlers.
#pragma once

#include <string>

namespace formats {

struct TAttr {
  std::string Name;   // raw bytes as written in the tag
  std::string Value;  // Windows-1252 text, references replaced
};

}  // namespace formats
