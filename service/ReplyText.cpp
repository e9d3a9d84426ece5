// Turning a reply body into the station's Windows-1252 text by the character set it declares.
#include "service/ReplyText.h"


#include "formats/Cp1252.h"

namespace service {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Lowers ASCII letters only, which covers charset labels such as "UTF-8".
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Trims only spaces and tabs.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Strips one pair of matching quotes: "\"utf-8\"" gives utf-8, but mismatched quotes are left in
// place.
std::string_view unquote(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// The value of parameter "charset" in a Content-Type value such as "text/xml; charset=utf-8".
std::string charsetParameter(std::string_view contentType) {
  // pos is the absolute index of the ";" that opens the current parameter, while next is relative
  // to rest, so pos + 1 + next moves on to the following ";". For "text/html; q=1;
  // Charset=\"UTF-8\"" the second parameter gives "utf-8", and the first charset found wins.
  std::size_t pos = contentType.find(';');
  while (pos != std::string_view::npos) {
    std::string_view rest = contentType.substr(pos + 1);
    const std::size_t next = rest.find(';');
    std::string_view param = trim(rest.substr(0, next));
    const std::size_t eq = param.find('=');
    if (eq != std::string_view::npos && lower(trim(param.substr(0, eq))) == "charset") {
      return lower(unquote(trim(param.substr(eq + 1))));
    }
    pos = next == std::string_view::npos ? next : pos + 1 + next;
  }
  return {};
}

// The encoding="..." of an XML declaration opening the body.
std::string xmlDeclarationEncoding(std::string_view body) {
  // Only a declaration at the very first byte counts. A body opening with a byte order mark is
  // handled earlier by declaredCharset.
  if (body.substr(0, 5) != "<?xml") return {};
  const std::size_t end = body.find("?>");
  // Without "?>" the whole body is searched. The search for "encoding" is case-sensitive, and the
  // 8 that follows skips its letters.
  std::string_view decl = body.substr(0, end);
  const std::size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  std::string_view rest = trim(decl.substr(at + 8));
  if (rest.empty() || rest.front() != '=') return {};
  rest = trim(rest.substr(1));
  if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return {};
  const std::size_t close = rest.find(rest.front(), 1);
  if (close == std::string_view::npos) return {};
  return lower(rest.substr(1, close - 1));
}

bool isUtf8Label(std::string_view label) {
  return label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8";
}

}  // namespace

std::string declaredCharset(std::string_view body, std::string_view contentType) {
  // The header parameter outranks the body. A Content-Type naming iso-8859-1 keeps even a body
  // that starts with the mark as raw bytes, mark included.
  std::string charset = charsetParameter(contentType);
  if (!charset.empty()) return charset;
  if (body.substr(0, kUtf8Bom.size()) == kUtf8Bom) return "utf-8";
  return xmlDeclarationEncoding(body);
}

std::string replyTextToCp1252(std::string_view body, std::string_view contentType) {
  if (isUtf8Label(declaredCharset(body, contentType))) {
    // The mark is removed only here, so it never reaches utf8ToCp1252.
    if (body.substr(0, kUtf8Bom.size()) == kUtf8Bom) body.remove_prefix(kUtf8Bom.size());
    return formats::utf8ToCp1252(body);
  }
  return std::string(body);
}

}  // namespace service
