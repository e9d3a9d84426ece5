// Cookies given in a reply's HTML as <meta http-equiv="Set-Cookie" content="...">, which count
// like Set-Cookie headers, and their conversion into the cookie store's line format.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

// The content values of every <meta http-equiv="Set-Cookie"> element in the document, in order
// (element and attribute names in any letter case, values quoted or not; &amp;, &quot;, &#39;,
// &lt; and &gt; decoded).
std::vector<std::string> metaSetCookies(std::string_view html);

// True when a cookie from `host` may be set for `domain` by the public suffix list: `domain` is
// the host itself or not a public suffix.
bool cookieDomainAcceptable(std::string_view host, std::string_view domain);

// One Set-Cookie value received from `host` for a request to `requestPath`, as a line of the
// Netscape cookie-file format that libcurl's cookie store takes:
// domain TAB tailmatch TAB path TAB secure TAB expires TAB name TAB value.
// Honours Domain (must cover the host and be no public suffix such as "co.uk", the check libcurl
// applies to Set-Cookie headers), Path (else the request path's directory), Secure,
// Max-Age and Expires. Returns nothing for a cookie the store must refuse: no name, a Domain
// that does not cover the host or is a public suffix, or a secure cookie set over plain http.
std::optional<std::string> netscapeCookieLine(std::string_view setCookie, std::string_view host,
                                              std::string_view requestPath, bool https,
                                              std::time_t now);

}  // namespace service
