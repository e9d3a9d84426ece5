// Cookies given in a reply's HTML as <meta http-equiv="Set-Cookie" content="...">.
#include "service/MetaCookies.h"

#include <curl/curl.h>
#include <libpsl.h>

#include <charconv>
#include <limits>
#include <utility>

namespace service {

namespace {

// Lowers only ASCII A-Z; every other byte, including those of non-ASCII letters, is returned
// unchanged, so case-insensitive matching in this file covers ASCII names only.
char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerChar(a[i]) != lowerChar(b[i])) return false;
  }
  return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Decodes just the five listed entities, matched in any letter case ("&AMP;" too); any other "&"
// sequence, such as "&nbsp;", is copied as it stands. It makes one pass only, so "&amp;lt;" yields
// "&lt;", not "<".
std::string decodeEntities(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, ch] : kEntities) {
        // substr stops at the text's end, so a cut-off entity such as a trailing "&am" fails the
        // size test in equalsNoCase and is copied byte by byte.
        if (equalsNoCase(text.substr(i, entity.size()), entity)) {
          out.push_back(ch);
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

// Reads the attributes of the tag whose name ends at `pos`, up to its ">"; returns the
// http-equiv and content values.
std::pair<std::string, std::string> metaAttributes(std::string_view html, std::size_t& pos) {
  std::string httpEquiv, content;
  // Each pass reads one attribute. The loop ends on a ">" outside quotes, leaving pos on it, or at
  // the end of the text.
  while (pos < html.size()) {
    while (pos < html.size() && (isSpace(html[pos]) || html[pos] == '/')) ++pos;
    if (pos >= html.size() || html[pos] == '>') break;
    const std::size_t nameStart = pos;
    while (pos < html.size() && !isSpace(html[pos]) && html[pos] != '=' && html[pos] != '>' &&
           html[pos] != '/')
      ++pos;
    const std::string_view name = html.substr(nameStart, pos - nameStart);
    while (pos < html.size() && isSpace(html[pos])) ++pos;
    std::string_view value;
    if (pos < html.size() && html[pos] == '=') {
      ++pos;
      while (pos < html.size() && isSpace(html[pos])) ++pos;
      // A quoted value may hold blanks, ";" and ">" without ending the tag, so content="a=1;
      // Path=/" stays one value. With no closing quote the value runs to the end of the text.
      if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
        const char quote = html[pos++];
        const std::size_t close = html.find(quote, pos);
        const std::size_t end = close == std::string_view::npos ? html.size() : close;
        value = html.substr(pos, end - pos);
        pos = end == html.size() ? end : end + 1;
      } else {
        const std::size_t valueStart = pos;
        while (pos < html.size() && !isSpace(html[pos]) && html[pos] != '>') ++pos;
        value = html.substr(valueStart, pos - valueStart);
      }
    }
    // A name without "=" gets an empty value. A repeated attribute overwrites the earlier one, so
    // the last http-equiv or content wins.
    if (equalsNoCase(name, "http-equiv")) httpEquiv = decodeEntities(value);
    if (equalsNoCase(name, "content")) content = decodeEntities(value);
  }
  return {httpEquiv, content};
}

// Gives the request path's directory, with the query dropped: "/a/b/c?x=1" gives "/a/b", "/index"
// gives "/", and an empty or relative path gives "/".
std::string defaultPath(std::string_view requestPath) {
  const std::size_t query = requestPath.find('?');
  requestPath = requestPath.substr(0, query);
  if (requestPath.empty() || requestPath.front() != '/') return "/";
  const std::size_t slash = requestPath.rfind('/');
  if (slash == 0) return "/";
  return std::string(requestPath.substr(0, slash));
}

bool isIpAddress(std::string_view host) {
  if (host.find(':') != std::string_view::npos) return true;  // IPv6 literal
  for (char c : host) {
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  }
  return !host.empty();
}

std::string lowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerChar(c);
  return out;
}

// The public suffix list libcurl itself checks header cookies against: the system's newest list,
// or the one built into libpsl.
const psl_ctx_t* publicSuffixes() {
  // Built once by the function-local static below. Only the latest list is passed to psl_free at
  // exit; the built-in one never is.
  struct Owner {
    psl_ctx_t* latest = psl_latest(nullptr);
    ~Owner() { psl_free(latest); }
  };
  static const Owner owner;
  return owner.latest ? owner.latest : psl_builtin();
}

}  // namespace

bool cookieDomainAcceptable(std::string_view host, std::string_view domain) {
  const psl_ctx_t* list = publicSuffixes();
  // Without any list nothing can be told apart; a cookie for the host itself is always fine.
  if (list == nullptr) return true;
  // Both names are lower-cased so that letter case cannot change libpsl's answer.
  const std::string h = lowerText(host);
  const std::string d = lowerText(domain);
  return psl_is_cookie_domain_acceptable(list, h.c_str(), d.c_str()) != 0;
}

std::vector<std::string> metaSetCookies(std::string_view html) {
  std::vector<std::string> cookies;
  std::size_t pos = 0;
  // Each "<" is tried as the start of a tag. pos always moves past it, so the loop ends.
  while ((pos = html.find('<', pos)) != std::string_view::npos) {
    ++pos;
    // "meta" must be followed by a blank or "/": "<metadata" and an attribute-less "<meta>" are
    // skipped. The size test keeps html[pos + 4] in range.
    if (!equalsNoCase(html.substr(pos, 4), "meta") || pos + 4 >= html.size() ||
        !(isSpace(html[pos + 4]) || html[pos + 4] == '/')) {
      continue;
    }
    pos += 4;
    // metaAttributes leaves pos on the tag's ">", so the search resumes after this element and a
    // "<" inside a quoted value is not taken for a new tag.
    auto [httpEquiv, content] = metaAttributes(html, pos);
    // The http-equiv value is trimmed and compared in any case, so " SET-COOKIE " counts; an empty
    // content adds nothing.
    if (equalsNoCase(trim(httpEquiv), "set-cookie") && !content.empty()) {
      cookies.push_back(std::move(content));
    }
  }
  return cookies;
}

std::optional<std::string> netscapeCookieLine(std::string_view setCookie, std::string_view host,
                                              std::string_view requestPath, bool https,
                                              std::time_t now) {
  std::string_view rest = setCookie;
  const std::size_t semi = rest.find(';');
  // Only the text before the first ";" is the cookie itself. "id= a b ; Path=/" gives name "id"
  // and value "a b".
  const std::string_view pair = trim(rest.substr(0, semi));
  rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  const std::size_t eq = pair.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view name = trim(pair.substr(0, eq));
  const std::string_view value = trim(pair.substr(eq + 1));
  // Tabs and line breaks would break the tab-separated line built below, so such a cookie is
  // refused. A value may be empty; a name may not.
  if (name.empty() || name.find_first_of("\t\r\n") != std::string_view::npos ||
      value.find_first_of("\t\r\n") != std::string_view::npos) {
    return std::nullopt;
  }

  // The defaults make a host-only cookie for the exact host that is not secure and lasts for the
  // session (0 in the expires column).
  std::string domain(host);
  bool tailmatch = false;
  std::string path = defaultPath(requestPath);
  bool secure = false;
  std::time_t expires = 0;  // a session cookie
  bool haveMaxAge = false;

  while (!rest.empty()) {
    const std::size_t next = rest.find(';');
    const std::string_view attribute = trim(rest.substr(0, next));
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    const std::size_t aeq = attribute.find('=');
    const std::string_view aname = trim(attribute.substr(0, aeq));
    const std::string_view avalue =
        aeq == std::string_view::npos ? std::string_view() : trim(attribute.substr(aeq + 1));
    // Attribute names match in any case. Others, such as HttpOnly or SameSite, are ignored, and a
    // later Path or Domain overrides an earlier one.
    if (equalsNoCase(aname, "secure")) {
      secure = true;
    } else if (equalsNoCase(aname, "path")) {
      // A Path that does not start with "/" keeps the default directory.
      if (!avalue.empty() && avalue.front() == '/') path = std::string(avalue);
    } else if (equalsNoCase(aname, "domain") && !avalue.empty()) {
      std::string_view d = avalue;
      // This makes "Domain=.example.no" and "Domain=example.no" act alike.
      if (d.front() == '.') d.remove_prefix(1);
      const bool same = equalsNoCase(d, host);
      const bool suffix = !isIpAddress(host) && host.size() > d.size() &&
                          host[host.size() - d.size() - 1] == '.' &&
                          equalsNoCase(host.substr(host.size() - d.size()), d);
      if (!same && !suffix) return std::nullopt;
      // A domain such as "co.uk" would hand the cookie to every host under it.
      if (!isIpAddress(host) && !cookieDomainAcceptable(host, d)) return std::nullopt;
      // For an IP host the cookie stays host-only, with the host as given and tailmatch off.
      if (!isIpAddress(host)) {
        domain = std::string(d);
        tailmatch = true;
      }
    } else if (equalsNoCase(aname, "max-age")) {
      long long seconds = 0;
      // The whole value must parse as a decimal integer, where a leading "-" is allowed. "10s" or
      // an empty value leaves Max-Age unset.
      const auto [end, ec] = std::from_chars(avalue.data(), avalue.data() + avalue.size(), seconds);
      if (ec == std::errc() && end == avalue.data() + avalue.size()) {
        haveMaxAge = true;
        // 1 is long past: the store drops the cookie, as a zero or negative age asks.
        // An age past the end of time_t means "never expires" rather than an overflow.
        constexpr std::time_t kLast = std::numeric_limits<std::time_t>::max();
        // With now = 1000, Max-Age=60 gives 1060, while 0 or -5 gives 1.
        if (seconds <= 0) expires = 1;
        else if (seconds > kLast - now) expires = kLast;
        else expires = now + static_cast<std::time_t>(seconds);
      }
    } else if (equalsNoCase(aname, "expires") && !haveMaxAge) {
      // If curl_getdate returns -1 for text it cannot parse, expires stays as it was. A result of
      // 0 becomes 1 so that it is not read as a session cookie. Expires is skipped once Max-Age
      // was seen, and a later Max-Age overwrites it, so Max-Age wins in either order.
      const std::string date(avalue);
      const std::time_t when = curl_getdate(date.c_str(), nullptr);
      if (when > 0) expires = when;
      else if (when == 0) expires = 1;
    }
  }
  // This is checked after all attributes, so "Secure" anywhere in the list refuses the cookie over
  // plain http.
  if (secure && !https) return std::nullopt;

  // With Domain=example.no, Path=/ and no expiry, this builds ".example.no TAB TRUE TAB / TAB
  // FALSE TAB 0 TAB id TAB abc".
  std::string line = tailmatch ? "." + domain : domain;
  line += tailmatch ? "\tTRUE\t" : "\tFALSE\t";
  line += path;
  line += secure ? "\tTRUE\t" : "\tFALSE\t";
  line += std::to_string(static_cast<long long>(expires));
  line += '\t';
  line += name;
  line += '\t';
  line += value;
  return line;
}

}  // namespace service
