// Reads JSON text into values held in an arena; used through readJson (JsonDocument.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "formats/JsonArena.h"
#include "formats/JsonBlocks.h"
#include "formats/JsonValue.h"

namespace formats {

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
//   units, so such a pair becomes the character it encodes; a text whose stored form would pass
//   4 GiB fails the read;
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
  ~JsonParser();
  JsonParser(const JsonParser&) = delete;
  JsonParser& operator=(const JsonParser&) = delete;

  // The root value, allocated in the arena, or nullptr when the text cannot be read. After a
  // failure the arena may hold parts of the tree; the caller drops it.
  const JsonValue* parse();

 private:
  struct NameSlot {
    const char* key = nullptr;  // the name's bytes in the text, escapes unresolved
    std::uint32_t keyLength = 0;
    std::uint32_t hash = 0;
    const jsonblocks::Text* name = nullptr;
  };

  // Elements and member values of the lists and objects still open, in chunks of kPiece values
  // so that growing never copies what is there; each list or object moves its own into the
  // arena when it closes.
  class Pending {
   public:
    void push(JsonValue v) {
      if ((size_ & (jsonblocks::kPiece - 1)) == 0 && (size_ >> jsonblocks::kPieceShift) == chunks_.size())
        grow();
      std::memcpy(&chunks_[size_ >> jsonblocks::kPieceShift][size_ & (jsonblocks::kPiece - 1)], &v, sizeof v);
      ++size_;
    }
    std::size_t size() const { return size_; }
    void copyOut(std::size_t from, std::size_t n, JsonValue* to) const;
    // Drops every value from `size` on, and the chunks no longer needed but one.
    void truncate(std::size_t size);

   private:
    void grow();
    // Raw words, not values: a chunk is written before it is read, and constructing its 4,096
    // values first would cost a small document (an event list) more than reading it.
    static_assert(sizeof(JsonValue) == sizeof(std::uint64_t) && std::is_trivially_copyable_v<JsonValue>);
    std::vector<std::unique_ptr<std::uint64_t[]>> chunks_;
    std::size_t size_ = 0;
  };

  bool readValue(JsonValue& out, unsigned depth);
  bool readNumber(JsonValue& out);
  bool readString(JsonValue& out);
  bool readList(JsonValue& out, unsigned depth);
  bool readObject(JsonValue& out, unsigned depth);
  // Finds the string at pos_ and moves past it; `ascii` tells whether all its bytes are ASCII.
  bool scanString(const char*& begin, const char*& end, bool& escaped, bool& ascii);
  const jsonblocks::Text* readName(std::size_t position);
  const jsonblocks::Text* internName(const char* begin, const char* end, bool escaped, bool ascii);
  bool unescape(const char* begin, const char* end);
  // Stores a text in its stored form; `ascii` says that the bytes are known to be ASCII.
  const jsonblocks::Text* storeText(std::string_view bytes, bool ascii);
  // Moves the top `count` pending values into the arena after a header of `header` bytes; the
  // header's first field is an Elements record this fills in.
  std::byte* closeElements(std::size_t count, std::size_t header);
  const jsonblocks::Shape* shapeOf(const jsonblocks::Text* const* names, std::uint32_t count);
  void skipBlanks();

  const char* pos_;
  const char* end_;
  JsonArena& arena_;
  Pending values_;
  std::vector<const jsonblocks::Text*> names_;  // names of the open objects' members
  std::string scratch_;                         // unescaped bytes of the string at hand
  std::u16string units_;                        // a text's units while it is brought to its stored form
  std::string stored_;                          // the stored form when it differs from the bytes
  // Member names seen so far: each spelling is brought to its stored form once per document.
  std::vector<NameSlot> nameSlots_;
  std::size_t nameCount_ = 0;
  // Shapes made so far, by a hash of their names; the latest one is tried first, and its names
  // foretell the names of the next object's members (the objects of a list mostly share them).
  std::vector<const jsonblocks::Shape*> shapes_;
  std::size_t shapeCount_ = 0;
  const jsonblocks::Shape* lastShape_ = nullptr;
};

}  // namespace formats
