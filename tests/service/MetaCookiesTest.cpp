// Cookies from HTML meta elements, and the cookie store lines made from Set-Cookie values.
#include <gtest/gtest.h>

#include "service/MetaCookies.h"

namespace {

using service::metaSetCookies;
using service::netscapeCookieLine;

// The markup mixes cases a matcher must tell apart: an upper-case tag and attribute names, a meta
// element of another kind, attributes in reverse order with an unquoted value, a tag name that
// only begins with "meta", an empty content and a content cut off by the end of the input. Only
// three values survive, in document order.
TEST(MetaSetCookies, FindsEverySetCookieMetaElement) {
  const std::string html =
      "<html><head><META HTTP-EQUIV=\"Set-Cookie\" CONTENT=\"a=1; path=/\">"
      "<meta http-equiv='refresh' content='5'>"
      "<meta content=\"b=x&amp;y\" http-equiv=set-cookie />"
      "<metadata http-equiv=\"Set-Cookie\" content=\"c=3\">"
      "<meta http-equiv=\"Set-Cookie\" content=\"\">"
      "<meta http-equiv=\"Set-Cookie\" content=\"d=4";  // cut off at the end of the body
  // "&amp;" in the second element comes back as "&", so entities in the content are decoded. The
  // empty content is dropped, and the value cut off at the end still counts.
  EXPECT_EQ(metaSetCookies(html), (std::vector<std::string>{"a=1; path=/", "b=x&y", "d=4"}));
  EXPECT_TRUE(metaSetCookies("").empty());
  // A tag cut off before any attribute yields nothing.
  EXPECT_TRUE(metaSetCookies("<meta").empty());
}

TEST(NetscapeCookieLine, HonoursTheCookieAttributes) {
  // Max-Age counts from this fixed time, so "Max-Age=60" expects 1800000000 + 60 = 1800000060.
  constexpr std::time_t now = 1'800'000'000;
  struct Case {
    const char* setCookie;
    const char* host;
    const char* path;
    bool https;
    std::optional<std::string> expected;
  };
  // Each expected line has the fields domain, subdomain flag, path, secure flag, expiry (0 when
  // neither Max-Age nor Expires is given), name and value, separated by tabs. Without a Path
  // attribute the path is the request path with its query and last segment removed: "/a/b/c?x=1"
  // gives "/a/b", and "/top" gives "/". A Domain attribute gains a leading dot and sets the flag
  // to TRUE. The cookie is refused when that domain does not cover the host, names an IP address's
  // tail or is a public suffix in any case. A Secure cookie is also refused over plain HTTP.
  // Max-Age=0 wins over a later Expires and gives expiry 1. An empty name, a missing "=" or a tab
  // in the value refuses the line too.
  const Case cases[] = {
      {"sid=abc", "127.0.0.1", "/a/b/c?x=1", false, "127.0.0.1\tFALSE\t/a/b\tFALSE\t0\tsid\tabc"},
      {"sid=abc", "127.0.0.1", "/top", false, "127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\tabc"},
      {"sid = abc ; Path=/x; HttpOnly", "h.test", "/", false, "h.test\tFALSE\t/x\tFALSE\t0\tsid\tabc"},
      {"sid=abc; Domain=.example.no", "www.example.no", "/", false,
       ".example.no\tTRUE\t/\tFALSE\t0\tsid\tabc"},
      {"sid=abc; Domain=other.no", "www.example.no", "/", false, std::nullopt},
      {"sid=abc; Domain=0.0.1", "127.0.0.1", "/", false, std::nullopt},
      // Public suffixes would hand the cookie to every host under them.
      {"sid=abc; Domain=co.uk", "www.example.co.uk", "/", false, std::nullopt},
      {"sid=abc; Domain=.CO.UK", "www.example.co.uk", "/", false, std::nullopt},
      {"sid=abc; Domain=no", "www.example.no", "/", false, std::nullopt},
      {"sid=abc; Domain=example.co.uk", "www.example.co.uk", "/", false,
       ".example.co.uk\tTRUE\t/\tFALSE\t0\tsid\tabc"},
      {"sid=abc; Secure", "h.test", "/", true, "h.test\tFALSE\t/\tTRUE\t0\tsid\tabc"},
      {"sid=abc; Secure", "h.test", "/", false, std::nullopt},
      {"sid=abc; Max-Age=60", "h.test", "/", false, "h.test\tFALSE\t/\tFALSE\t1800000060\tsid\tabc"},
      {"sid=abc; Max-Age=9223372036854775807", "h.test", "/", false,
       "h.test\tFALSE\t/\tFALSE\t9223372036854775807\tsid\tabc"},
      {"sid=abc; Max-Age=0; Expires=Wed, 09 Jun 2100 10:18:14 GMT", "h.test", "/", false,
       "h.test\tFALSE\t/\tFALSE\t1\tsid\tabc"},
      {"sid=abc; Expires=Wed, 09 Jun 2021 10:18:14 GMT", "h.test", "/", false,
       "h.test\tFALSE\t/\tFALSE\t1623233894\tsid\tabc"},
      {"=abc", "h.test", "/", false, std::nullopt},
      {"novalue", "h.test", "/", false, std::nullopt},
      {"a=b\tc", "h.test", "/", false, std::nullopt},
  };
  // The Set-Cookie text is streamed after a failure, so a mismatch names its case.
  for (const Case& c : cases) {
    EXPECT_EQ(netscapeCookieLine(c.setCookie, c.host, c.path, c.https, now), c.expected)
        << c.setCookie;
  }
}

}  // namespace
