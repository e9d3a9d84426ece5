// Turning a reply body into the station's Windows-1252 text by the character set it declares.
#pragma once

#include <string>
#include <string_view>

namespace service {

// The character set a reply declares, lower-cased, or "" when it declares none: the "charset"
// parameter of its Content-Type, else a UTF-8 byte order mark, else the encoding named in an
// XML declaration at the start of the body.
std::string declaredCharset(std::string_view body, std::string_view contentType);

// The body as Windows-1252 text. UTF-8 (a byte order mark dropped) is converted, characters
// Windows-1252 lacks becoming "?". Windows-1252, ISO-8859-1 and US-ASCII are taken as they are,
// as browsers do. A reply that declares no character set, or one the station does not know, is
// taken as Windows-1252 unchanged (HTTP/1.1's historical default for text, ISO-8859-1, of which
// Windows-1252 is the superset).
std::string replyTextToCp1252(std::string_view body, std::string_view contentType);

}  // namespace service
