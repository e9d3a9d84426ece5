// Reply bodies decoded by their declared character set into Windows-1252.
#include <gtest/gtest.h>

#include "formats/Cp1252.h"
#include "service/ReplyText.h"

namespace {

using formats::W;
using service::declaredCharset;
using service::replyTextToCp1252;

TEST(ReplyText, DecodesByTheDeclaredCharset) {
  const std::string utf8 = "S\xC3\xB8k \xE2\x82\xAC";  // "Søk €" in UTF-8
  const std::string cp1252 = W("Søk €");
  struct Case {
    std::string body;
    std::string contentType;
    std::string charset;
    std::string expected;
  };
  const Case cases[] = {
      {utf8, "text/plain; charset=utf-8", "utf-8", cp1252},
      {utf8, "text/xml;charset=\"UTF-8\"", "utf-8", cp1252},
      {utf8, "text/html; boundary=x; Charset = UTF8", "utf8", cp1252},
      {"\xEF\xBB\xBF" + utf8, "text/plain", "utf-8", cp1252},
      {"<?xml version=\"1.0\" encoding='UTF-8'?><a>\xC3\xA6</a>", "text/xml", "utf-8",
       W("<?xml version=\"1.0\" encoding='UTF-8'?><a>æ</a>")},
      // The header wins over the document's own declaration.
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\xE6", "text/xml; charset=windows-1252",
       "windows-1252", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\xE6"},
      {cp1252, "text/plain; charset=ISO-8859-1", "iso-8859-1", cp1252},
      // Nothing declared: taken as Windows-1252 as it stands.
      {cp1252, "text/plain", "", cp1252},
      {cp1252, "", "", cp1252},
      {utf8, "", "", utf8},
      // A character Windows-1252 lacks, and a broken sequence.
      {"\xC5\x82\xC3", "text/plain; charset=utf-8", "utf-8", "??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(declaredCharset(c.body, c.contentType), c.charset) << c.contentType;
    EXPECT_EQ(replyTextToCp1252(c.body, c.contentType), c.expected) << c.contentType;
  }
}

}  // namespace
