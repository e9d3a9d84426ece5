// The JSON reading rules: values, numbers, strings and their escapes, lists, objects, name index.
// The earlier reader, kept unchanged (namespace aside) as what json_diff_fuzz compares with.
#include "fuzz/reference/JsonParser.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "formats/Cp1252.h"

namespace reference_json {

using formats::cp1252ToCodePoint;

namespace {

constexpr std::uint32_t kNone = JsonMember::kNoMember;
constexpr std::uint32_t kLargestIndexKept = 64;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// UTF-8 bytes to UTF-16 units; `out` has room for `n` units, which is always enough. Returns the
// number of units written. See JsonParser.h for how ill-formed bytes are taken.
std::size_t decodeUtf8(const unsigned char* s, std::size_t n, char16_t* out) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < n) {
    // Most text is ASCII: widen it eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, sizeof word);
      if (word & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) out[o + k] = s[i + k];
      i += 8;
      o += 8;
    }
    if (i >= n) break;
    const unsigned c = s[i];
    if (c < 0x80) {
      out[o++] = static_cast<char16_t>(c);
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF && i + 1 < n && isContinuation(s[i + 1])) {
      out[o++] = static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    if (c >= 0xE0 && c <= 0xEF && i + 2 < n && isContinuation(s[i + 1]) &&
        isContinuation(s[i + 2])) {
      const unsigned cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      if (cp >= 0x800) {
        out[o++] = static_cast<char16_t>(cp);
        i += 3;
        continue;
      }
    }
    if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && isContinuation(s[i + 1]) &&
        isContinuation(s[i + 2]) && isContinuation(s[i + 3])) {
      unsigned cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                    (s[i + 3] & 0x3F);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        out[o++] = static_cast<char16_t>(0xD800 + (cp >> 10));
        out[o++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        i += 4;
        continue;
      }
    }
    out[o++] = static_cast<char16_t>(cp1252ToCodePoint(static_cast<unsigned char>(c)));
    ++i;
  }
  return o;
}

// The UTF-8 bytes of a code point below 0x10000, surrogates included (see decodeUtf8).
void appendUtf8Unit(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes UTF-8 bytes into UTF-16 text in the arena, `prefix` bytes after the start of a block
// aligned to `align`. Returns the first unit (nullptr for an empty text without prefix).
char16_t* storeText(JsonArena& arena, std::string_view bytes, std::size_t prefix,
                    std::size_t align, std::uint32_t& units) {
  if (bytes.empty() && prefix == 0) {
    units = 0;
    return nullptr;
  }
  const std::size_t room = prefix + bytes.size() * sizeof(char16_t);
  auto* block = static_cast<std::byte*>(arena.allocate(room, align));
  auto* text = reinterpret_cast<char16_t*>(block + prefix);
  const std::size_t n =
      decodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text);
  arena.shrinkLast(block, room, prefix + n * sizeof(char16_t));
  units = static_cast<std::uint32_t>(n);
  return text;
}

// A number the double range cannot hold: infinite when its magnitude is too large, zero when it
// is too small. `integer` and `fraction` are the digits around the ".", `exponent` the value
// after "e".
double outOfRange(std::string_view integer, std::string_view fraction, long long exponent,
                  bool negative) {
  // Decimal position of the first significant digit: positive for magnitudes of 1 and more.
  long long position = 0;
  const auto first = integer.find_first_not_of('0');
  if (first != std::string_view::npos) {
    position = static_cast<long long>(integer.size() - first);
  } else {
    const auto f = fraction.find_first_not_of('0');
    position = f == std::string_view::npos ? std::numeric_limits<long long>::min() / 2
                                           : -static_cast<long long>(f);
  }
  const double magnitude =
      position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace

JsonParser::JsonParser(std::string_view text, JsonArena& arena)
    : pos_(text.data()), end_(text.data() + text.size()), arena_(arena) {}

const JsonValue* JsonParser::parse() {
  if (end_ - pos_ >= 3 && std::memcmp(pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
  JsonValue root;
  if (!readValue(root, 0)) return nullptr;
  auto* stored = static_cast<JsonValue*>(arena_.allocate(sizeof(JsonValue), alignof(JsonValue)));
  std::memcpy(static_cast<void*>(stored), &root, sizeof root);
  return stored;
}

void JsonParser::skipBlanks() {
  while (pos_ < end_ && static_cast<unsigned char>(*pos_) <= 32) ++pos_;
}

bool JsonParser::readValue(JsonValue& out, unsigned depth) {
  skipBlanks();
  if (pos_ == end_) return false;
  // Each form begins with its own characters, so looking at the first one picks the only form
  // that can succeed.
  auto word = [this](std::string_view w) {
    if (static_cast<std::size_t>(end_ - pos_) < w.size() ||
        std::memcmp(pos_, w.data(), w.size()) != 0)
      return false;
    pos_ += w.size();
    return true;
  };
  switch (*pos_) {
    case 't':
      if (!word("true")) return false;
      out.kind_ = JsonKind::Boolean;
      out.payload_.boolean = true;
      return true;
    case 'f':
      if (!word("false")) return false;
      out.kind_ = JsonKind::Boolean;
      out.payload_.boolean = false;
      return true;
    case 'n':
      if (!word("null")) return false;
      out.kind_ = JsonKind::Null;
      return true;
    case '"': return readString(out);
    case '[': return readList(out, depth);
    case '{': return readObject(out, depth);
    default:
      if (*pos_ == '+' || *pos_ == '-' || isDigit(*pos_)) return readNumber(out);
      return false;
  }
}

bool JsonParser::readNumber(JsonValue& out) {
  const char* p = pos_;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const char* integer = p;
  while (p < end_ && isDigit(*p)) ++p;
  const char* integerEnd = p;
  if (integer == integerEnd) return false;
  const char* fraction = p;
  const char* fractionEnd = p;
  if (p < end_ && *p == '.') {
    fraction = ++p;
    while (p < end_ && isDigit(*p)) ++p;
    fractionEnd = p;
    if (fraction == fractionEnd) return false;
  }
  const char* exponent = p;
  const char* exponentEnd = p;
  if (p < end_ && (*p == 'e' || *p == 'E')) {
    ++p;
    exponent = p;
    if (p < end_ && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p < end_ && isDigit(*p)) ++p;
    exponentEnd = p;
    if (digits == p) return false;
  }
  pos_ = p;

  double value;
  if (fraction == fractionEnd && exponent == exponentEnd && integerEnd - integer <= 15) {
    // Whole numbers of up to 15 digits are exact in a double: no need for the general conversion.
    std::uint64_t whole = 0;
    for (const char* d = integer; d < integerEnd; ++d) whole = whole * 10 + (*d - '0');
    value = static_cast<double>(whole);
  } else {
    // from_chars reads "." whatever the locale; it takes a "-" but not a "+".
    const auto r = std::from_chars(negative ? integer - 1 : integer, p, value,
                                   std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
      long long e = 0;
      const char* d = exponent;
      const bool negativeExponent = d < exponentEnd && *d == '-';
      if (d < exponentEnd && (*d == '+' || *d == '-')) ++d;
      for (; d < exponentEnd && e < 1'000'000'000; ++d) e = e * 10 + (*d - '0');
      value = outOfRange({integer, static_cast<std::size_t>(integerEnd - integer)},
                         {fraction, static_cast<std::size_t>(fractionEnd - fraction)},
                         negativeExponent ? -e : e, negative);
    } else if (r.ec != std::errc() || r.ptr != p) {
      return false;
    }
    out.kind_ = JsonKind::Number;
    out.payload_.number = value;
    return true;
  }
  out.kind_ = JsonKind::Number;
  out.payload_.number = negative ? -value : value;
  return true;
}

bool JsonParser::scanString(const char*& begin, const char*& end, bool& escaped) {
  // pos_ is at the opening quote. The content ends at the first quote that no backslash takes
  // along: after a backslash the scan resumes two bytes on.
  const char* start = pos_ + 1;
  const char* from = start;
  const char* quote = nullptr;
  escaped = false;
  for (;;) {
    if (quote == nullptr || quote < from) {
      quote = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end_ - from)));
      if (quote == nullptr) return false;
    }
    const auto* backslash =
        static_cast<const char*>(std::memchr(from, '\\', static_cast<std::size_t>(quote - from)));
    if (backslash == nullptr) break;
    escaped = true;
    from = backslash + 2;  // at most quote + 1, so never past the end
  }
  begin = start;
  end = quote;
  pos_ = quote + 1;
  return true;
}

bool JsonParser::unescape(const char* begin, const char* end) {
  scratch_.clear();
  const char* p = begin;
  while (p < end) {
    const auto* backslash =
        static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
    if (backslash == nullptr) {
      scratch_.append(p, end);
      break;
    }
    scratch_.append(p, backslash);
    p = backslash + 1;
    if (p == end) break;  // cannot happen after scanString, kept for safety
    const char c = *p++;
    switch (c) {
      case '"':
      case '\'':
      case '/':
      case '\\': scratch_.push_back(c); break;
      case 'b': scratch_.push_back('\b'); break;
      case 'f': scratch_.push_back('\f'); break;
      case 'n': scratch_.push_back('\n'); break;
      case 'r': scratch_.push_back('\r'); break;
      case 't': scratch_.push_back('\t'); break;
      case 'u': {
        if (end - p < 4) return false;
        unsigned cp = 0;
        for (int k = 0; k < 4; ++k) {
          const int h = hexValue(p[k]);
          if (h < 0) return false;
          cp = cp * 16 + static_cast<unsigned>(h);
        }
        p += 4;
        appendUtf8Unit(scratch_, cp);
        break;
      }
      default: break;  // an unknown escape gives nothing
    }
  }
  return true;
}

bool JsonParser::readString(JsonValue& out) {
  const char* begin;
  const char* end;
  bool escaped;
  if (!scanString(begin, end, escaped)) return false;
  std::string_view bytes(begin, static_cast<std::size_t>(end - begin));
  if (escaped) {
    if (!unescape(begin, end)) return false;
    bytes = scratch_;
  }
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  std::uint32_t units;
  out.payload_.text = storeText(arena_, bytes, 0, alignof(char16_t), units);
  out.kind_ = JsonKind::String;
  out.count_ = units;
  return true;
}

const char16_t* JsonParser::readName() {
  const char* begin;
  const char* end;
  bool escaped;
  if (!scanString(begin, end, escaped)) return nullptr;
  const auto keyLength = static_cast<std::size_t>(end - begin);
  if (keyLength > std::numeric_limits<std::uint32_t>::max()) return nullptr;

  // FNV-1a over the name's bytes as written.
  std::uint32_t hash = 2166136261u;
  for (const char* c = begin; c < end; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;

  if (names_.empty()) names_.resize(64);
  std::size_t mask = names_.size() - 1;
  std::size_t slot = hash & mask;
  while (names_[slot].name != nullptr) {
    const NameSlot& s = names_[slot];
    if (s.hash == hash && s.keyLength == keyLength && std::memcmp(s.key, begin, keyLength) == 0)
      return s.name;
    slot = (slot + 1) & mask;
  }

  std::string_view bytes(begin, keyLength);
  if (escaped) {
    if (!unescape(begin, end)) return nullptr;
    bytes = scratch_;
  }
  // The length goes in the four bytes before the first unit (see JsonMember::nameView).
  std::uint32_t units;
  char16_t* name = storeText(arena_, bytes, sizeof(std::uint32_t), alignof(std::uint32_t), units);
  std::memcpy(reinterpret_cast<std::byte*>(name) - sizeof units, &units, sizeof units);

  names_[slot] = NameSlot{begin, static_cast<std::uint32_t>(keyLength), hash, name};
  if (++nameCount_ * 2 > names_.size()) {
    std::vector<NameSlot> grown(names_.size() * 2);
    mask = grown.size() - 1;
    for (const NameSlot& s : names_) {
      if (s.name == nullptr) continue;
      std::size_t i = s.hash & mask;
      while (grown[i].name != nullptr) i = (i + 1) & mask;
      grown[i] = s;
    }
    names_.swap(grown);
  }
  return name;
}

bool JsonParser::readList(JsonValue& out, unsigned depth) {
  if (depth >= kMaxDepth) return false;
  ++pos_;
  const std::size_t base = values_.size();
  for (;;) {
    skipBlanks();
    // Only a "]" where an element would begin ends the list; any element that begins and fails
    // fails the list.
    if (pos_ < end_ && *pos_ == ']') {
      ++pos_;
      break;
    }
    JsonValue element;
    if (!readValue(element, depth + 1)) return false;
    values_.push_back(element);
    skipBlanks();
    if (pos_ < end_ && *pos_ == ',') ++pos_;
  }
  const std::size_t count = values_.size() - base;
  if (count > std::numeric_limits<std::uint32_t>::max()) return false;
  JsonValue* elements = nullptr;
  if (count > 0) {
    elements = static_cast<JsonValue*>(
        arena_.allocate(count * sizeof(JsonValue), alignof(JsonValue)));
    std::memcpy(static_cast<void*>(elements), values_.data() + base, count * sizeof(JsonValue));
    values_.resize(base);
  }
  out.kind_ = JsonKind::List;
  out.count_ = static_cast<std::uint32_t>(count);
  out.payload_.elements = elements;
  return true;
}

bool JsonParser::readObject(JsonValue& out, unsigned depth) {
  if (depth >= kMaxDepth) return false;
  ++pos_;
  const std::size_t base = members_.size();
  for (;;) {
    skipBlanks();
    if (pos_ < end_ && *pos_ == '}') {
      ++pos_;
      break;
    }
    if (pos_ == end_ || *pos_ != '"') return false;
    const char16_t* name = readName();
    if (name == nullptr) return false;
    skipBlanks();
    if (pos_ == end_ || *pos_ != ':') return false;
    ++pos_;
    JsonValue value;
    if (!readValue(value, depth + 1)) return false;
    members_.push_back(JsonMember{name, kNone, kNone, value});
    skipBlanks();
    if (pos_ < end_ && *pos_ == ',') ++pos_;
  }
  const std::size_t count = members_.size() - base;
  if (count >= kNone) return false;
  JsonMember* members = nullptr;
  if (count > 0) {
    // Eight bytes before the members hold the root of the name index (see JsonValue.cpp).
    auto* block = static_cast<std::byte*>(
        arena_.allocate(8 + count * sizeof(JsonMember), alignof(JsonMember)));
    members = reinterpret_cast<JsonMember*>(block + 8);
    std::memcpy(static_cast<void*>(members), members_.data() + base, count * sizeof(JsonMember));
    members_.resize(base);
    const std::uint32_t root = buildIndex(members, static_cast<std::uint32_t>(count));
    std::memcpy(block, &root, sizeof root);
  }
  out.kind_ = JsonKind::Object;
  out.count_ = static_cast<std::uint32_t>(count);
  out.payload_.members = members;
  return true;
}

namespace {

// Ordinal comparison of two UTF-16 names; interned names compare equal by address.
int compareNames(const JsonMember& a, const JsonMember& b) {
  if (a.name == b.name) return 0;
  const std::u16string_view x = a.nameView();
  const std::u16string_view y = b.nameView();
  return x.compare(y);
}

}  // namespace

std::uint32_t JsonParser::buildIndex(JsonMember* members, std::uint32_t count) {
  // Names are interned, so the same names in the same order are the same pointers, and the same
  // insertions give the same tree.
  bool same = lastIndex_.size() == count;
  for (std::uint32_t i = 0; same && i < count; ++i) same = lastIndex_[i].name == members[i].name;
  if (same) {
    for (std::uint32_t i = 0; i < count; ++i) {
      members[i].left = lastIndex_[i].left;
      members[i].right = lastIndex_[i].right;
      members[i].value.indexLevel_ = lastIndex_[i].level;
    }
    return lastRoot_;
  }
  const std::uint32_t root = buildIndexAfresh(members, count);
  // Records are small; a large object is not worth keeping a copy of its index for.
  if (count > kLargestIndexKept) return root;
  lastRoot_ = root;
  lastIndex_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    lastIndex_[i] = {members[i].name, members[i].left, members[i].right,
                     members[i].value.indexLevel_};
  }
  return lastRoot_;
}

std::uint32_t JsonParser::buildIndexAfresh(JsonMember* members, std::uint32_t count) {
  std::uint32_t root = kNone;
  for (std::uint32_t i = 0; i < count; ++i) root = insert(members, root, i);
  return root;
}

// AA-tree insertion: descend, attach the new member as a leaf of level 1, then on the way back up
// skew (turn a left child of equal level into the parent) and split (lift the middle of three
// right-linked nodes of equal level). An equal name is refused, so the first member keeps it.
std::uint32_t JsonParser::insert(JsonMember* m, std::uint32_t node, std::uint32_t member) {
  auto level = [m](std::uint32_t n) -> unsigned { return n == kNone ? 0 : m[n].value.indexLevel_; };
  if (node == kNone) {
    m[member].left = m[member].right = kNone;
    m[member].value.indexLevel_ = 1;
    return member;
  }
  const int c = compareNames(m[member], m[node]);
  if (c == 0) return node;
  if (c < 0) {
    m[node].left = insert(m, m[node].left, member);
  } else {
    m[node].right = insert(m, m[node].right, member);
  }
  // skew
  const std::uint32_t left = m[node].left;
  if (left != kNone && level(left) == level(node)) {
    m[node].left = m[left].right;
    m[left].right = node;
    node = left;
  }
  // split
  const std::uint32_t right = m[node].right;
  if (right != kNone && m[right].right != kNone && level(m[right].right) == level(node)) {
    m[node].right = m[right].left;
    m[right].left = node;
    ++m[right].value.indexLevel_;
    node = right;
  }
  return node;
}

}  // namespace reference_json
