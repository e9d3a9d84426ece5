// Percent-encoding of one URL query value.
#pragma once

#include <string>
#include <string_view>

namespace service {

// Encodes one query value given as Windows-1252 text: A-Z, a-z, 0-9, "-", ".", "_" and "~" stay
// as they are; every other character is written as the UTF-8 bytes of its code point, each as
// "%" and two upper-case hexadecimal digits. So a blank becomes %20, "ø" %C3%B8, "&" %26 and an
// existing "%41" %2541: a value can never add query keys, cut the query or be decoded twice.
std::string percentEncodeValue(std::string_view cp1252);

}  // namespace service
