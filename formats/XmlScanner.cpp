// TXmlScanner: part recognition, attribute reading, references and the UTF-8 to Windows-1252 step.
#include "formats/XmlScanner.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "formats/Cp1252.h"

namespace formats {

namespace {

constexpr char kMissing = '\xBF';  // "¿": a character Windows-1252 lacks, or an unreadable number

// Saturation point for character references: any code from here on has no Windows-1252 byte,
// so a long digit string is still a readable number and simply gives "¿".
constexpr std::uint32_t kCodeLimit = 0x110000;

inline bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool endsName(unsigned char c) { return isBlank(c) || c == '/' || c == '>'; }

inline bool endsAttrName(unsigned char c) { return endsName(c) || c == '='; }

inline bool canStartName(unsigned char c) {
  return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

inline unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

inline char codeToByte(std::uint32_t code) {
  if (code < 0x80) return static_cast<char>(code);
  return static_cast<char>(codePointToCp1252(code, static_cast<unsigned char>(kMissing)));
}

// Appends `raw` converted by the current encoding: under UTF-8 each ill-formed sequence and each
// character Windows-1252 lacks gives one "¿" (see appendUtf8ToCp1252). With `blanks` set, each
// TAB, LF and CR becomes one blank (attribute values, no folding); the conversion makes no such
// byte from anything but itself, so the converted text can be swept afterwards.
void appendLiteral(std::string& out, std::string_view raw, bool utf8, bool blanks) {
  const std::size_t start = out.size();
  if (utf8) {
    appendUtf8ToCp1252(out, raw, static_cast<unsigned char>(kMissing));
  } else {
    out.append(raw);
  }
  if (blanks) {
    for (std::size_t k = start; k < out.size(); ++k) {
      if (isBlank(static_cast<unsigned char>(out[k]))) out[k] = ' ';
    }
  }
}

// Reads the digits of a character reference; false when there are none or one is not a digit.
bool readCharCode(std::string_view digits, bool hex, std::uint32_t& code) {
  if (digits.empty()) return false;
  std::uint32_t value = 0;
  for (char ch : digits) {
    unsigned d;
    if (ch >= '0' && ch <= '9') {
      d = static_cast<unsigned>(ch - '0');
    } else if (hex && ch >= 'a' && ch <= 'f') {
      d = static_cast<unsigned>(ch - 'a' + 10);
    } else if (hex && ch >= 'A' && ch <= 'F') {
      d = static_cast<unsigned>(ch - 'A' + 10);
    } else {
      return false;
    }
    value = value * (hex ? 16u : 10u) + d;
    if (value >= kCodeLimit) value = kCodeLimit;
  }
  code = value;
  return true;
}

// Appends what the reference named `name` (between "&" and ";") stands for. No entity is ever
// declared, so a name other than the five predefined ones and character references gives its own
// text, converted as literal text of the document.
void appendReference(std::string& out, std::string_view name, bool utf8, bool blanks, char badNumber) {
  switch (name.size()) {
    case 2:
      if (name == "lt") { out.push_back('<'); return; }
      if (name == "gt") { out.push_back('>'); return; }
      break;
    case 3:
      if (name == "amp") { out.push_back('&'); return; }
      break;
    case 4:
      if (name == "apos") { out.push_back('\''); return; }
      if (name == "quot") { out.push_back('"'); return; }
      break;
    default:
      break;
  }
  if (name[0] == '#') {
    std::uint32_t code = 0;
    const bool hex = name.size() >= 2 && name[1] == 'x';
    if (readCharCode(name.substr(hex ? 2 : 1), hex, code)) {
      out.push_back(codeToByte(code));
    } else {
      out.push_back(badNumber);
    }
    return;
  }
  appendLiteral(out, name, utf8, blanks);
}

// Appends `raw` with references replaced in one pass and literal runs converted. A reference's
// name is at least one byte long and runs from after "&" to the next ";" in `raw`; an "&" with no
// ";" after it is dropped.
void appendText(std::string& out, std::string_view raw, bool utf8, bool blanks, char badNumber) {
  std::size_t amp = raw.find('&');
  if (amp == std::string_view::npos) {
    appendLiteral(out, raw, utf8, blanks);
    return;
  }
  // Knowing where the last ";" is keeps text full of stray "&" linear.
  const std::size_t lastSemi = raw.rfind(';');
  std::size_t i = 0;
  while (amp != std::string_view::npos) {
    appendLiteral(out, raw.substr(i, amp - i), utf8, blanks);
    if (lastSemi == std::string_view::npos || lastSemi < amp + 2) {
      i = amp + 1;  // the "&" is dropped, what follows it is literal text
    } else {
      const std::size_t semi = raw.find(';', amp + 2);
      appendReference(out, raw.substr(amp + 1, semi - amp - 1), utf8, blanks, badNumber);
      i = semi + 1;
    }
    amp = raw.find('&', i);
  }
  appendLiteral(out, raw.substr(i), utf8, blanks);
}

// Runs of TAB, LF, CR and blank become one blank; leading and trailing ones go.
void normalizeBlanks(std::string& s) {
  std::size_t w = 0;
  bool pending = false;
  for (std::size_t r = 0; r < s.size(); ++r) {
    const char c = s[r];
    if (isBlank(static_cast<unsigned char>(c))) {
      pending = w > 0;
      continue;
    }
    if (pending) {
      s[w++] = ' ';
      pending = false;
    }
    s[w++] = c;
  }
  s.resize(w);
}

bool allBlank(std::string_view s) {
  for (char c : s) {
    if (!isBlank(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

inline std::size_t findOrEnd(std::string_view d, std::string_view what, std::size_t from) {
  const std::size_t at = d.find(what, from);
  return at == std::string_view::npos ? d.size() : at;
}

inline std::size_t findOrEnd(std::string_view d, char what, std::size_t from) {
  const std::size_t at = d.find(what, from);
  return at == std::string_view::npos ? d.size() : at;
}

// A tag name: the first byte always belongs to it, then it runs to the first blank, "/", ">" or
// the end.
inline std::size_t tagNameEnd(std::string_view d, std::size_t start) {
  if (start >= d.size()) return d.size();
  std::size_t e = start + 1;
  while (e < d.size() && !endsName(at(d, e))) ++e;
  return e;
}

// After the closing bracket of an internal subset, or the end. Quoted literals, comments and
// processing instructions are passed over whole, so a "]" inside them does not end the subset.
std::size_t skipInternalSubset(std::string_view d, std::size_t q) {
  const std::size_t n = d.size();
  while (q < n) {
    const char c = d[q];
    if (c == ']') return q + 1;
    if (c == '"' || c == '\'') {
      q = findOrEnd(d, c, q + 1);
      if (q < n) ++q;
    } else if (d.compare(q, 4, "<!--") == 0) {
      q = findOrEnd(d, "-->", q + 4);
      if (q < n) q += 3;
    } else if (d.compare(q, 2, "<?") == 0) {
      q = findOrEnd(d, "?>", q + 2);
      if (q < n) q += 2;
    } else {
      ++q;
    }
  }
  return n;
}

struct RunningFlag {
  explicit RunningFlag(bool& f) : flag(f) { flag = true; }
  ~RunningFlag() { flag = false; }
  bool& flag;
};

}  // namespace

void TXmlScanner::Forget() {
  doc_.clear();
  xmlVersion_.clear();
  xmlEncoding_.clear();
  xmlStandalone_ = false;
  curEncoding_ = "UTF-8";
  utf8_ = true;
  normalize_ = true;
  stopRequested_ = false;
  attrs_.Clear();
}

bool TXmlScanner::LoadText(std::string_view text) {
  if (running_) return false;
  Forget();
  sourceName_ = "<MEM>";
  const std::size_t nul = text.find('\0');
  try {
    doc_.assign(text.data(), nul == std::string_view::npos ? text.size() : nul);
  } catch (const std::bad_alloc&) {
    std::string().swap(doc_);
    return false;
  }
  return true;
}

bool TXmlScanner::SetFilename(const std::string& path) {
  if (running_) return false;
  Forget();
  sourceName_ = path;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    doc_.swap(bytes);
  } catch (const std::bad_alloc&) {
    std::string().swap(doc_);
    return false;
  }
  return true;
}

void TXmlScanner::SetCurEncoding(std::string_view declared) {
  if (declared.empty()) {
    curEncoding_ = "UTF-8";
  } else {
    curEncoding_.assign(declared);
    for (char& c : curEncoding_) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  utf8_ = curEncoding_ == "UTF-8";
}

void TXmlScanner::Run() {
  if (running_) return;
  RunningFlag running(running_);
  stopRequested_ = false;
  attrs_.Clear();
  SetCurEncoding({});

  const std::string_view d = doc_;
  const std::size_t n = d.size();
  std::size_t p = 0;
  if (d.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    p = 3;
    xmlEncoding_ = "UTF-8";
  }
  // The tests are made in this order: prolog, processing instruction, comment, document type
  // declaration, CDATA section, character data, end tag, other tags. Only "<?" and "<!" need
  // more than the byte after "<" to decide.
  while (p < n) {
    const char next = p + 1 < n ? d[p + 1] : '\0';
    if (d[p] != '<') {
      p = ScanContent(p);
    } else if (next == '?') {
      if (d.compare(p, 5, "<?xml") == 0 && p + 5 < n && isBlank(at(d, p + 5))) {
        p = ScanProlog(p);
      } else {
        p = ScanPI(p);
      }
    } else if (next == '!' && d.compare(p, 4, "<!--") == 0) {
      p = ScanComment(p);
    } else if (next == '!' && d.compare(p, 9, "<!DOCTYPE") == 0) {
      p = ScanDtd(p);
    } else if (next == '!' && d.compare(p, 9, "<![CDATA[") == 0) {
      p = ScanCData(p);
    } else if (next == '/') {
      p = ScanEndTag(p);
    } else {
      p = ScanTag(p);
    }
    if (stopRequested_) break;
  }
}

std::size_t TXmlScanner::ReadAttributes(std::string_view d, std::size_t pos) {
  attrs_.Clear();
  const std::size_t end = ReadAttributeList(d, pos);
  attrs_.SortAppended();
  return end;
}

std::size_t TXmlScanner::ReadAttributeList(std::string_view d, std::size_t q) {
  const std::size_t n = d.size();
  for (;;) {
    while (q < n && isBlank(at(d, q))) ++q;
    if (q >= n || !canStartName(at(d, q))) return q;  // ">", "/" and any other non-name byte
    const std::size_t nameStart = q;
    while (q < n && !endsAttrName(at(d, q))) ++q;
    const std::string_view name = d.substr(nameStart, q - nameStart);
    // Whatever stands between the name and "=", and between "=" and the quote, is skipped; a
    // ">" or the end on the way drops the attribute and ends the list.
    while (q < n && d[q] != '=' && d[q] != '>') ++q;
    if (q >= n || d[q] == '>') return q;
    ++q;
    while (q < n && d[q] != '"' && d[q] != '\'' && d[q] != '>') ++q;
    if (q >= n || d[q] == '>') return q;
    const char quote = d[q];
    const std::size_t valueStart = q + 1;
    const std::size_t valueEnd = findOrEnd(d, quote, valueStart);
    std::string& value = attrs_.Append(name);
    value.clear();
    appendText(value, d.substr(valueStart, valueEnd - valueStart), utf8_, true, kMissing);
    q = valueEnd < n ? valueEnd + 1 : n;
  }
}

std::size_t TXmlScanner::ScanProlog(std::size_t p) {
  const std::string_view d = doc_;
  const std::size_t close = findOrEnd(d, "?>", p + 5);
  ReadAttributes(d.substr(0, close), p + 5);
  xmlVersion_ = attrs_.Value("version");
  xmlEncoding_ = attrs_.Value("encoding");
  xmlStandalone_ = attrs_.Value("standalone") == "yes";
  SetCurEncoding(xmlEncoding_);
  if (OnXmlProlog) OnXmlProlog(*this, xmlVersion_, xmlEncoding_, xmlStandalone_);
  return close < d.size() ? close + 2 : d.size();
}

std::size_t TXmlScanner::ScanPI(std::size_t p) {
  const std::string_view d = doc_;
  const std::size_t close = findOrEnd(d, "?>", p + 2);
  const std::size_t next = close < d.size() ? close + 2 : d.size();
  attrs_.Clear();
  if (!OnPI) return next;
  const std::string_view region = d.substr(0, close);
  std::size_t t = p + 2;
  while (t < close && !isBlank(at(d, t))) ++t;
  const std::string_view target = region.substr(p + 2, t - (p + 2));
  while (t < close && isBlank(at(d, t))) ++t;
  const std::string_view content = region.substr(t);
  ReadAttributes(region, t);
  OnPI(*this, target, content, attrs_);
  return next;
}

std::size_t TXmlScanner::ScanComment(std::size_t p) {
  const std::string_view d = doc_;
  const std::size_t close = findOrEnd(d, "-->", p + 4);
  const std::size_t next = close < d.size() ? close + 3 : d.size();
  if (OnComment) OnComment(*this, d.substr(p, next - p));
  return next;
}

std::size_t TXmlScanner::ScanDtd(std::size_t p) {
  const std::string_view d = doc_;
  const std::size_t n = d.size();
  std::size_t q = p + 9;
  while (q < n && isBlank(at(d, q))) ++q;
  const std::size_t nameStart = q;
  while (q < n && !isBlank(at(d, q)) && d[q] != '[' && d[q] != '>') ++q;
  const std::string_view root = d.substr(nameStart, q - nameStart);
  // External identifiers are quoted and may hold ">"; the internal subset is skipped whole.
  while (q < n) {
    const char c = d[q];
    if (c == '>') {
      ++q;
      break;
    }
    if (c == '"' || c == '\'') {
      q = findOrEnd(d, c, q + 1);
      if (q < n) ++q;
    } else if (c == '[') {
      q = skipInternalSubset(d, q + 1);
    } else {
      ++q;
    }
  }
  if (OnDtdRead) OnDtdRead(*this, root);
  return q;
}

std::size_t TXmlScanner::ScanCData(std::size_t p) {
  const std::string_view d = doc_;
  const std::size_t close = findOrEnd(d, "]]>", p + 9);
  if (OnCData) {
    text_.clear();
    appendLiteral(text_, d.substr(p + 9, close - (p + 9)), utf8_, false);
    OnCData(*this, text_);
  }
  return close < d.size() ? close + 3 : d.size();
}

std::size_t TXmlScanner::ScanContent(std::size_t p) {
  const std::string_view d = doc_;
  const std::size_t end = findOrEnd(d, '<', p);
  if (!OnContent) return end;
  const std::string_view raw = d.substr(p, end - p);
  if (normalize_ && allBlank(raw)) return end;  // the line breaks between tags
  // References end within the run: an "&" that no ";" follows before the next "<" is dropped
  // rather than swallowing the markup after it.
  text_.clear();
  appendText(text_, raw, utf8_, false, ' ');
  if (normalize_) {
    normalizeBlanks(text_);
    if (text_.empty()) return end;
  }
  OnContent(*this, text_);
  return end;
}

std::size_t TXmlScanner::ScanEndTag(std::size_t p) {
  const std::string_view d = doc_;
  const std::size_t nameEnd = tagNameEnd(d, p + 2);
  const std::size_t close = findOrEnd(d, '>', nameEnd);
  attrs_.Clear();
  if (OnEndTag) OnEndTag(*this, d.substr(p + 2, nameEnd - (p + 2)));
  return close < d.size() ? close + 1 : d.size();
}

std::size_t TXmlScanner::ScanTag(std::size_t p) {
  const std::string_view d = doc_;
  const std::size_t nameEnd = tagNameEnd(d, p + 1);
  const std::size_t listEnd = ReadAttributes(d, nameEnd);
  const bool empty = listEnd < d.size() && d[listEnd] == '/';
  const std::size_t close = findOrEnd(d, '>', listEnd);
  const std::string_view name = d.substr(p + 1, nameEnd - (p + 1));
  if (empty) {
    if (OnEmptyTag) OnEmptyTag(*this, name, attrs_);
  } else if (OnStartTag) {
    OnStartTag(*this, name, attrs_);
  }
  return close < d.size() ? close + 1 : d.size();
}

}  // namespace formats
