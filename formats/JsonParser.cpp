// The JSON reading rules: values, numbers, strings and their escapes, lists, objects, name index.
#include "formats/JsonParser.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "formats/Cp1252.h"

namespace formats {

namespace {

using jsonblocks::kPiece;
using jsonblocks::kPieceShift;
using jsonblocks::Shape;
using jsonblocks::Text;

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


// Short names compare faster inline than through memcmp.
bool sameBytes(const void* a, const void* b, std::size_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; n >= 8; n -= 8, x += 8, y += 8) {
    std::uint64_t u;
    std::uint64_t v;
    std::memcpy(&u, x, sizeof u);
    std::memcpy(&v, y, sizeof v);
    if (u != v) return false;
  }
  for (; n > 0; --n) {
    if (*x++ != *y++) return false;
  }
  return true;
}

// Whether the stored form of these bytes (see jsonblocks::Text) is the bytes themselves: they are
// ASCII, two-byte forms and three-byte forms of units from 0x800 up, which decodeUtf8 takes as
// they are and which encode back to the same bytes.
bool isStoredForm(const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, sizeof word);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned c = s[i];
    if (c < 0x80) {
      ++i;
    } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && isContinuation(s[i + 1])) {
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && isContinuation(s[i + 1]) &&
               isContinuation(s[i + 2]) &&
               (((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6)) >= 0x800) {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

JsonParser::JsonParser(std::string_view text, JsonArena& arena)
    : pos_(text.data()), end_(text.data() + text.size()), arena_(arena) {}

JsonParser::~JsonParser() = default;

void JsonParser::Pending::grow() { chunks_.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(kPiece)); }

void JsonParser::Pending::copyOut(std::size_t from, std::size_t n, JsonValue* to) const {
  while (n > 0) {
    const std::size_t within = from & (kPiece - 1);
    const std::size_t take = std::min<std::size_t>(n, kPiece - within);
    std::memcpy(static_cast<void*>(to), &chunks_[from >> kPieceShift][within], take * sizeof(JsonValue));
    to += take;
    from += take;
    n -= take;
  }
}

void JsonParser::Pending::truncate(std::size_t size) {
  size_ = size;
  // One chunk beyond the one in use stays, so that a list that keeps crossing a chunk's end does
  // not allocate and free a chunk for each element.
  const std::size_t keep = (size >> kPieceShift) + 2;
  if (chunks_.size() > keep) chunks_.resize(keep);
}

const JsonValue* JsonParser::parse() {
  if (end_ - pos_ >= 3 && std::memcmp(pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
  JsonValue root;
  if (!readValue(root, 0)) return nullptr;
  auto* stored = static_cast<JsonValue*>(arena_.allocate(sizeof(JsonValue), alignof(JsonValue)));
  *stored = root;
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
      out.bits_ = JsonValue::tagged(JsonKind::Boolean, 1);
      return true;
    case 'f':
      if (!word("false")) return false;
      out.bits_ = JsonValue::tagged(JsonKind::Boolean, 0);
      return true;
    case 'n':
      if (!word("null")) return false;
      out.bits_ = JsonValue::tagged(JsonKind::Null, 0);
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
  } else if (exponent == exponentEnd &&
             (integerEnd - integer) + (fractionEnd - fraction) <= 15) {
    // A decimal of up to 15 digits is its digits, a whole number exact in a double, divided by a
    // power of ten that is exact too: the one rounding of the division gives the nearest double,
    // as the general conversion would.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    for (const char* d = integer; d < integerEnd; ++d) digits = digits * 10 + (*d - '0');
    for (const char* d = fraction; d < fractionEnd; ++d) digits = digits * 10 + (*d - '0');
    value = static_cast<double>(digits) / kPowers[fractionEnd - fraction];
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
    out.bits_ = std::bit_cast<std::uint64_t>(value);
    return true;
  }
  out.bits_ = std::bit_cast<std::uint64_t>(negative ? -value : value);
  return true;
}

namespace {

// The first quote or backslash from p on, or `end`; `high` gets bit 7 set when a byte passed over
// is not ASCII. Most strings have neither inside, so the bytes are looked at many at a time.
const char* findQuoteOrBackslash(const char* p, const char* end, std::uint64_t& high) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash))));
    const auto highs = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    if (stops != 0) {
      const int before = std::countr_zero(stops);
      if ((highs & ((1u << before) - 1)) != 0) high |= 0x80;
      return p + before;
    }
    if (highs != 0) high |= 0x80;
    p += 16;
  }
#endif
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t quotes = word ^ 0x2222222222222222ull;
    const std::uint64_t backslashes = word ^ 0x5C5C5C5C5C5C5C5Cull;
    constexpr std::uint64_t kLow = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    // The lowest marked byte is the first zero byte of either; bytes above it may be marked
    // wrongly, which does not matter.
    const std::uint64_t found = ((quotes - kLow) & ~quotes & kHigh) |
                                ((backslashes - kLow) & ~backslashes & kHigh);
    if (found != 0) {
      const int before = std::countr_zero(found) / 8;
      if (before > 0) high |= word & ((std::uint64_t{1} << (8 * before)) - 1);
      return p + before;
    }
    high |= word;
    p += 8;
  }
  while (p < end && *p != '"' && *p != '\\') high |= static_cast<unsigned char>(*p++);
  return p;
}

}  // namespace

bool JsonParser::scanString(const char*& begin, const char*& end, bool& escaped, bool& ascii) {
  // pos_ is at the opening quote. The content ends at the first quote that no backslash takes
  // along: a backslash takes the byte after it, whatever it is.
  const char* start = pos_ + 1;
  const char* p = start;
  escaped = false;
  std::uint64_t high = 0;  // the bytes passed over, or-ed: bit 7 set when one was not ASCII
  for (;;) {
    p = findQuoteOrBackslash(p, end_, high);
    if (p >= end_) return false;
    if (*p == '"') break;
    escaped = true;
    if (end_ - p <= 2) return false;  // no room for a closing quote after the escaped byte
    high |= static_cast<unsigned char>(p[1]);
    p += 2;
  }
  begin = start;
  end = p;
  pos_ = p + 1;
  ascii = (high & 0x8080808080808080ull) == 0;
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

const Text* JsonParser::storeText(std::string_view bytes, bool ascii) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string_view form = bytes;
  if (!ascii && !isStoredForm(s, bytes.size())) {
    units_.resize(bytes.size());
    units_.resize(decodeUtf8(s, bytes.size(), units_.data()));
    stored_.clear();
    for (const char16_t u : units_) appendUtf8Unit(stored_, u);
    form = stored_;
  }
  if (form.size() > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  auto* text = static_cast<Text*>(arena_.allocate(sizeof(Text) + form.size(), alignof(Text)));
  text->size = static_cast<std::uint32_t>(form.size());
  std::memcpy(text + 1, form.data(), form.size());
  return text;
}

bool JsonParser::readString(JsonValue& out) {
  const char* begin;
  const char* end;
  bool escaped;
  bool ascii;
  if (!scanString(begin, end, escaped, ascii)) return false;
  std::string_view bytes(begin, static_cast<std::size_t>(end - begin));
  if (escaped) {
    if (!unescape(begin, end)) return false;
    bytes = scratch_;
  }
  if (bytes.empty()) {
    out.bits_ = JsonValue::tagged(JsonKind::String, 0);
    return true;
  }
  const Text* text = storeText(bytes, ascii && !escaped);
  if (text == nullptr) return false;
  out.bits_ = JsonValue::tagged(JsonKind::String, reinterpret_cast<std::uintptr_t>(text));
  return true;
}

const Text* JsonParser::readName(std::size_t position) {
  const char* begin;
  const char* end;
  bool escaped;
  bool ascii;
  if (!scanString(begin, end, escaped, ascii)) return nullptr;
  // Most objects have the names of the one before, in the same order: a name written as it is
  // stored is then known without a look into the table.
  if (!escaped && lastShape_ != nullptr && position < lastShape_->count) {
    const Text* guess = lastShape_->names()[position];
    if (guess->size == static_cast<std::size_t>(end - begin) && sameBytes(guess + 1, begin, guess->size))
      return guess;
  }
  return internName(begin, end, escaped, ascii);
}

const Text* JsonParser::internName(const char* begin, const char* end, bool escaped,
                                   bool ascii) {
  const auto keyLength = static_cast<std::size_t>(end - begin);
  if (keyLength > std::numeric_limits<std::uint32_t>::max()) return nullptr;

  // FNV-1a over the name's bytes as written.
  std::uint32_t hash = 2166136261u;
  for (const char* c = begin; c < end; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;

  if (nameSlots_.empty()) nameSlots_.resize(64);
  std::size_t mask = nameSlots_.size() - 1;
  std::size_t slot = hash & mask;
  while (nameSlots_[slot].name != nullptr) {
    const NameSlot& s = nameSlots_[slot];
    if (s.hash == hash && s.keyLength == keyLength && std::memcmp(s.key, begin, keyLength) == 0)
      return s.name;
    slot = (slot + 1) & mask;
  }

  std::string_view bytes(begin, keyLength);
  if (escaped) {
    if (!unescape(begin, end)) return nullptr;
    bytes = scratch_;
  }
  const Text* name = storeText(bytes, ascii && !escaped);
  if (name == nullptr) return nullptr;

  nameSlots_[slot] = NameSlot{begin, static_cast<std::uint32_t>(keyLength), hash, name};
  if (++nameCount_ * 2 > nameSlots_.size()) {
    std::vector<NameSlot> grown(nameSlots_.size() * 2);
    mask = grown.size() - 1;
    for (const NameSlot& s : nameSlots_) {
      if (s.name == nullptr) continue;
      std::size_t i = s.hash & mask;
      while (grown[i].name != nullptr) i = (i + 1) & mask;
      grown[i] = s;
    }
    nameSlots_.swap(grown);
  }
  return name;
}

std::byte* JsonParser::closeElements(std::size_t count, std::size_t header) {
  const std::size_t base = values_.size() - count;
  if (count <= kPiece) {
    auto* block = static_cast<std::byte*>(
        arena_.allocate(header + count * sizeof(JsonValue), alignof(JsonValue)));
    values_.copyOut(base, count, reinterpret_cast<JsonValue*>(block + header));
    values_.truncate(base);
    *reinterpret_cast<jsonblocks::Elements*>(block) = {static_cast<std::uint32_t>(count), 0};
    return block;
  }
  // A long list: its pieces are moved from the last to the first, each pending chunk going as
  // soon as its values are in the arena.
  const std::size_t pieces = (count + kPiece - 1) >> kPieceShift;
  auto* block = static_cast<std::byte*>(
      arena_.allocate(header + pieces * sizeof(JsonValue*), alignof(JsonValue*)));
  auto* table = reinterpret_cast<JsonValue**>(block + header);
  for (std::size_t p = pieces; p-- > 0;) {
    const std::size_t from = p << kPieceShift;
    const std::size_t n = std::min<std::size_t>(kPiece, count - from);
    auto* piece = static_cast<JsonValue*>(arena_.allocate(n * sizeof(JsonValue), alignof(JsonValue)));
    values_.copyOut(base + from, n, piece);
    values_.truncate(base + from);
    table[p] = piece;
  }
  *reinterpret_cast<jsonblocks::Elements*>(block) = {static_cast<std::uint32_t>(count), 1};
  return block;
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
    values_.push(element);
    skipBlanks();
    if (pos_ < end_ && *pos_ == ',') ++pos_;
  }
  const std::size_t count = values_.size() - base;
  if (count > std::numeric_limits<std::uint32_t>::max()) return false;
  const std::byte* block = count == 0 ? nullptr : closeElements(count, sizeof(jsonblocks::List));
  out.bits_ = JsonValue::tagged(JsonKind::List, reinterpret_cast<std::uintptr_t>(block));
  return true;
}

bool JsonParser::readObject(JsonValue& out, unsigned depth) {
  if (depth >= kMaxDepth) return false;
  ++pos_;
  const std::size_t base = values_.size();
  const std::size_t nameBase = names_.size();
  for (;;) {
    skipBlanks();
    if (pos_ < end_ && *pos_ == '}') {
      ++pos_;
      break;
    }
    if (pos_ == end_ || *pos_ != '"') return false;
    const Text* name = readName(names_.size() - nameBase);
    if (name == nullptr) return false;
    skipBlanks();
    if (pos_ == end_ || *pos_ != ':') return false;
    ++pos_;
    JsonValue value;
    if (!readValue(value, depth + 1)) return false;
    names_.push_back(name);
    values_.push(value);
    skipBlanks();
    if (pos_ < end_ && *pos_ == ',') ++pos_;
  }
  const std::size_t count = values_.size() - base;
  if (count >= std::numeric_limits<std::uint32_t>::max()) return false;
  std::byte* block = nullptr;
  if (count > 0) {
    const Shape* shape = shapeOf(names_.data() + nameBase, static_cast<std::uint32_t>(count));
    names_.resize(nameBase);
    block = closeElements(count, sizeof(jsonblocks::Object));
    reinterpret_cast<jsonblocks::Object*>(block)->shape = shape;
  }
  out.bits_ = JsonValue::tagged(JsonKind::Object, reinterpret_cast<std::uintptr_t>(block));
  return true;
}

namespace {

bool sameNames(const Shape* shape, const Text* const* names, std::uint32_t count) {
  return shape->count == count &&
         std::equal(names, names + count, shape->names());
}

std::size_t hashNames(const Text* const* names, std::uint32_t count) {
  std::uint64_t h = count;
  for (std::uint32_t i = 0; i < count; ++i) {
    h = (h ^ reinterpret_cast<std::uintptr_t>(names[i])) * 0x9E3779B97F4A7C15ull;
  }
  return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

const Shape* JsonParser::shapeOf(const Text* const* names, std::uint32_t count) {
  if (lastShape_ != nullptr && sameNames(lastShape_, names, count)) return lastShape_;
  if (shapes_.empty()) shapes_.resize(64);
  std::size_t mask = shapes_.size() - 1;
  const std::size_t hash = hashNames(names, count);
  std::size_t slot = hash & mask;
  while (shapes_[slot] != nullptr) {
    if (sameNames(shapes_[slot], names, count)) return lastShape_ = shapes_[slot];
    slot = (slot + 1) & mask;
  }

  auto* shape = static_cast<Shape*>(arena_.allocate(Shape::bytes(count), alignof(const Text*)));
  auto* ownNames = reinterpret_cast<const Text**>(shape + 1);
  std::copy(names, names + count, ownNames);
  // The lookup index: positions sorted by name, the first position of equal names kept. The same
  // name may be stored twice when it was written in two spellings, so names compare by bytes.
  auto* first = reinterpret_cast<std::uint32_t*>(ownNames + count);
  for (std::uint32_t i = 0; i < count; ++i) first[i] = i;
  std::stable_sort(first, first + count, [ownNames](std::uint32_t a, std::uint32_t b) {
    return jsonblocks::compareNames(ownNames[a]->view(), ownNames[b]->view()) < 0;
  });
  const auto* last = std::unique(first, first + count, [ownNames](std::uint32_t a, std::uint32_t b) {
    return ownNames[a]->view() == ownNames[b]->view();
  });
  shape->count = count;
  shape->distinct = static_cast<std::uint32_t>(last - first);

  shapes_[slot] = shape;
  if (++shapeCount_ * 2 > shapes_.size()) {
    std::vector<const Shape*> grown(shapes_.size() * 2);
    mask = grown.size() - 1;
    for (const Shape* s : shapes_) {
      if (s == nullptr) continue;
      std::size_t i = hashNames(s->names(), s->count) & mask;
      while (grown[i] != nullptr) i = (i + 1) & mask;
      grown[i] = s;
    }
    shapes_.swap(grown);
  }
  return lastShape_ = shape;
}

}  // namespace formats
