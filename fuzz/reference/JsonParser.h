// Reads JSON text into values held in an arena; used through readJson (JsonDocument.h).
// The earlier reader, kept unchanged (namespace aside) as what json_diff_fuzz compares with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/reference/JsonArena.h"
#include "fuzz/reference/JsonValue.h"

namespace reference_json {

// One read of one text. The rules are tolerant in fixed ways:
// - every byte of code 32 or less is a blank;
// - "true", "false" and "null" are taken without looking at the byte after them ("truex" is true);
// - a number is an optional "+" or "-", digits (leading zeros allowed), optionally "." and digits,
//   optionally "e" or "E", a sign and digits; "." is the decimal separator whatever the locale.
//   A "." or exponent letter without its digits fails. Numbers beyond the range of a double
//   become infinite, those too small for it become zero;
// - in a string, a backslash takes the byte after it along (that is how the closing quote is
//   found). Escapes: \" \' \/ \\ give that character; \b \f \n \r \t the control character;
//   \u and four hexadecimal digits the character of that code (four characters that are not
//   hexadecimal digits fail the whole read); a backslash before any other byte is dropped with it;
// - string bytes are decoded as UTF-8 into UTF-16. A byte that does not begin a well-formed UTF-8
//   sequence is taken as one Windows-1252 character, so a service that sends Latin-1 or
//   Windows-1252 instead of UTF-8 still gives the right Norwegian letters and nothing is lost.
//   Three-byte forms of surrogates, which \u escapes of a surrogate pair give, are kept as UTF-16
//   units, so such a pair becomes the character it encodes;
// - lists and objects take their commas optionally and accept one before the closing bracket
//   ([1 2] and [1,2,] are two numbers), but not before the first element ([,1] fails); object
//   member names must be strings;
// - lists and objects nest at most kMaxDepth deep; deeper text fails instead of exhausting the
//   stack;
// - a failure anywhere fails the whole read; text after the first value is not looked at.
class JsonParser {
 public:
  static constexpr unsigned kMaxDepth = 1000;

  JsonParser(std::string_view text, JsonArena& arena);

  // The root value, allocated in the arena, or nullptr when the text cannot be read. After a
  // failure the arena may hold parts of the tree; the caller drops it.
  const JsonValue* parse();

 private:
  struct NameSlot {
    const char* key = nullptr;  // the name's bytes in the text, escapes unresolved
    std::uint32_t keyLength = 0;
    std::uint32_t hash = 0;
    const char16_t* name = nullptr;
  };

  bool readValue(JsonValue& out, unsigned depth);
  bool readNumber(JsonValue& out);
  bool readString(JsonValue& out);
  bool readList(JsonValue& out, unsigned depth);
  bool readObject(JsonValue& out, unsigned depth);
  bool scanString(const char*& begin, const char*& end, bool& escaped);
  const char16_t* readName();
  bool unescape(const char* begin, const char* end);
  std::uint32_t buildIndex(JsonMember* members, std::uint32_t count);
  std::uint32_t buildIndexAfresh(JsonMember* members, std::uint32_t count);
  std::uint32_t insert(JsonMember* members, std::uint32_t node, std::uint32_t member);
  void skipBlanks();

  const char* pos_;
  const char* end_;
  JsonArena& arena_;
  // Elements and members of the lists and objects still open, copied into the arena when their
  // list or object closes, so that each one ends up in one exact-size array.
  std::vector<JsonValue> values_;
  std::vector<JsonMember> members_;
  std::string scratch_;  // unescaped bytes of the string at hand
  // Member names seen so far: each spelling is decoded and stored once per document.
  std::vector<NameSlot> names_;
  std::size_t nameCount_ = 0;
  // The name index of the latest object built afresh. The elements of a list are mostly objects
  // with the same names in the same order; their index would come out link for link the same,
  // so it is copied instead of being built by comparing names again.
  struct IndexLinks {
    const char16_t* name;
    std::uint32_t left;
    std::uint32_t right;
    std::uint8_t level;
  };
  std::vector<IndexLinks> lastIndex_;
  std::uint32_t lastRoot_ = JsonMember::kNoMember;
};

}  // namespace reference_json
