// Reading JSON text: every reading rule as a table of (text, tree or failure), nesting bounds and
// truncated documents.
#include <gtest/gtest.h>

#include <string>

#include "formats/JsonDocument.h"
#include "JsonTreeText.h"

namespace {

using formats::readJson;
using jsontest::treeText;

struct Case {
  std::string text;
  const char* tree;  // nullptr: the read gives no value
};

std::string readTree(std::string_view text) {
  const auto doc = readJson(text);
  return doc ? treeText(doc->root()) : "<no value>";
}

void expectTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(readTree(c.text), c.tree ? c.tree : "<no value>") << "text: " << c.text;
  }
}

TEST(JsonRead, ScalarsAndTheOrderOfForms) {
  expectTable({
      {"true", "true"},
      {"false", "false"},
      {"null", "null"},
      {"truex", "true"},  // the byte after the word is not examined
      {"nullnull", "null"},
      {"tru", nullptr},
      {"True", nullptr},
      {"nul", nullptr},
      {"fals", nullptr},
      {"", nullptr},
      {"   \t\r\n", nullptr},
      {"x", nullptr},
      {"'a'", nullptr},
  });
}

TEST(JsonRead, Numbers) {
  expectTable({
      {"0", "0"},
      {"+5", "5"},
      {"007", "7"},
      {"-12.5", "-12.5"},
      {"1.", nullptr},
      {"1e", nullptr},
      {"1e+", nullptr},
      {"1.e5", nullptr},
      {".5", nullptr},
      {"-", nullptr},
      {"+", nullptr},
      {"--1", nullptr},
      {"1E3", "1000"},
      {"1e-2", "0.01"},
      {"2.5e+2", "250"},
      {"00.5", "0.5"},
      {"-0", "0"},
      {"12abc", "12"},                     // trailing text is not looked at
      {"123456789012345", "123456789012345"},
      {"1234567890123456789", "1.23456789012346E18"},
      {"1e400", "INF"},                    // beyond a double: infinite, not a failure
      {"-1e400", "-INF"},
      {"1e-400", "0"},
      {"0e99999999999999999999", "0"},
      {"1e-99999999999999999999", "0"},
  });
}

TEST(JsonRead, StringsAndEscapes) {
  expectTable({
      {R"("")", R"("")"},
      {R"("abc")", R"("abc")"},
      {R"("Testløp")", R"("Testløp")"},
      {R"("\u00f8")", R"("ø")"},
      {R"("\u00F8\u20ac")", R"("ø€")"},
      {R"("a\qb")", R"("ab")"},             // an unknown escape gives nothing
      {R"("\'")", R"("'")"},
      {R"("\"\\\/")", R"(""\/")"},
      {"\"\\b\\f\\n\\r\\t\"", "\"\b\f\n\r\t\""},
      {R"("\u0041BC")", R"("ABC")"},
      {R"("\u00g1")", nullptr},             // not hexadecimal: the whole read fails
      {R"(["ok", "\u12"])", nullptr},       // fewer than four characters left
      {R"("\u12")", nullptr},
      {R"("abc)", nullptr},                 // unterminated
      {R"("abc\")", nullptr},               // the quote is taken along by the backslash
      {R"("\\")", R"("\")"},                // the backslash is taken along, the quote closes
      {"\"a\\", nullptr},
      {"\"line\nbreak\"", "\"line\nbreak\""}, // raw control bytes are copied
      {"\"\xF8\"", R"("ø")"},               // a Latin-1 byte is taken as Windows-1252
      {"\"\x80\"", R"("€")"},
      {"\"\xC3\"", R"("Ã")"},               // a cut UTF-8 sequence: its lead byte alone
      {"\"\xC0\xAF\"", R"("À¯")"},          // overlong forms are not UTF-8
      {"\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\x80\""},
  });
}

TEST(JsonRead, ALatin1ByteIsFoundWhereverItSitsInTheString) {
  // Strings are scanned several bytes at a time: the byte may share its stretch with the closing
  // quote, with an escape, or sit in a stretch of its own.
  for (std::size_t before = 0; before < 18; ++before) {
    for (std::size_t after = 0; after < 10; ++after) {
      const std::string text = std::string(before, 'a') + "\xF8" + std::string(after, 'b');
      const std::string expected = "[\"" + std::string(before, 'a') + "ø" + std::string(after, 'b');
      EXPECT_EQ(readTree("[\"" + text + "\", 12345678901]"), expected + "\",12345678901]")
          << before << " " << after;
      EXPECT_EQ(readTree("[\"\\n" + text + "\\t\"]"), "[\"\n" + expected.substr(2) + "\t\"]")
          << before << " " << after;
    }
  }
}

TEST(JsonRead, SurrogatePairEscapesGiveOneCharacter) {
  const auto doc = readJson(R"("\ud83d\ude00x")");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->root().text16(), std::u16string_view(u"\U0001F600x"));
  EXPECT_EQ(doc->root().asText(','), "?x");
  const auto lone = readJson(R"("\ud83d")");
  ASSERT_TRUE(lone);
  EXPECT_EQ(lone->root().text16(), std::u16string_view(u"\xD83D"));
  EXPECT_EQ(lone->root().asText(','), "?");
  // A pair, then a low surrogate of its own: two characters Windows-1252 lacks.
  const auto triple = readJson(R"("\ud83d\ude00\ude00")");
  ASSERT_TRUE(triple);
  EXPECT_EQ(triple->root().text16(), std::u16string_view(u"\U0001F600\xDE00"));
  EXPECT_EQ(triple->root().asText(','), "??");
}

TEST(JsonRead, NulBytesAreDataNotTheEnd) {
  // The reader honours the length it is given; a NUL is a blank between values.
  EXPECT_EQ(readTree(std::string("[1,\0 2]", 7)), "[1,2]");
  EXPECT_EQ(readTree(std::string("\"a\0b\"", 5)).size(), 5u);
  EXPECT_EQ(readTree(R"("\u0000")"), std::string("\"\0\"", 3));
}

TEST(JsonRead, Lists) {
  expectTable({
      {"[]", "[]"},
      {"[ ]", "[]"},
      {"[1 2]", "[1,2]"},
      {"[1,2,]", "[1,2]"},
      {"[1,2,,]", nullptr},
      {"[,1]", nullptr},
      {"[,]", nullptr},
      {"[1,,2]", nullptr},
      {"[1", nullptr},
      {"[1,", nullptr},
      {"[", nullptr},
      {"]", nullptr},
      {"[1.]", nullptr},                  // a failed element fails the list
      {"[tru]", nullptr},
      {"[[1],[2,[3]]]", "[[1],[2,[3]]]"},
      {"[1] xyz", "[1]"},
      {"[\"a\"\"b\"]", R"(["a","b"])"},
      {"\x01[\x1F" "1\x7F]", nullptr},    // 0x7F is not a blank
      {"\x01[\x1F" "1\x20]", "[1]"},      // every byte up to 32 is
  });
}

TEST(JsonRead, LongListsAndObjectsKeepEveryElementInPlace) {
  // Lengths on both sides of where the reader stores elements in pieces, each list and object
  // behind other open values so that its elements do not start at the beginning of the reader's
  // working store; element i holds the number i.
  for (const std::size_t n : {4095u, 4096u, 4097u, 8192u, 12289u}) {
    std::string list = "[";
    std::string object = "{";
    for (std::size_t i = 0; i < n; ++i) {
      list += std::to_string(i) + ",";
      object += "\"k" + std::to_string(i % 5000) + "\":" + std::to_string(i) + ",";
    }
    const auto doc = readJson("[\"before\", " + list + "], {\"inner\":" + object + "}}, 7]");
    ASSERT_TRUE(doc) << n;
    const formats::JsonValue& root = doc->root();
    ASSERT_EQ(root.count(), 4u);
    const formats::JsonValue* l = root.at(1);
    const formats::JsonValue* o = root.at(2)->member("inner");
    ASSERT_EQ(l->count(), n);
    ASSERT_EQ(o->count(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto at = static_cast<std::ptrdiff_t>(i);
      ASSERT_EQ(l->at(at)->number(), static_cast<double>(i)) << n << " " << i;
      ASSERT_EQ(o->at(at)->number(), static_cast<double>(i)) << n << " " << i;
      ASSERT_EQ(o->nameAt(at), "k" + std::to_string(i % 5000)) << n << " " << i;
    }
    EXPECT_EQ(l->at(static_cast<std::ptrdiff_t>(n)), nullptr);
    // Names repeat from k0 on after 5000 members: a lookup gives the first of each.
    EXPECT_EQ(o->member("k0"), o->at(0));
    EXPECT_EQ(o->member("k" + std::to_string((n - 1) % 5000)),
              o->at(static_cast<std::ptrdiff_t>((n - 1) % 5000)));
    EXPECT_EQ(root.at(3)->asText(','), "7");
  }
}

TEST(JsonRead, Objects) {
  expectTable({
      {"{}", "{}"},
      {R"({"a":1})", "{a:1}"},
      {R"({ "a" : 1 , "b" : [true, null] })", "{a:1,b:[true,null]}"},
      {R"({"a":1 "b":2})", "{a:1,b:2}"},
      {R"({"a":1,})", "{a:1}"},
      {R"({"a":1,,})", nullptr},
      {R"({,})", nullptr},
      {R"({"a"})", nullptr},
      {R"({"a":})", nullptr},
      {R"({"a" 1})", nullptr},
      {R"({1:2})", nullptr},
      {R"({a:1})", nullptr},
      {R"({"a":1)", nullptr},
      {R"({"a\u00e6":{"b\"":"c"}})", R"({aæ:{b":"c"}})"},
      {R"({"a":1,"a":2})", "{a:1,a:2}"},  // both members stay in the sequence
      {R"({"x\u00g0":1})", nullptr},
  });
}

TEST(JsonRead, ByteOrderMarkIsSkipped) {
  const std::string reply = R"([{"UID":1,"Name":"Løp"}])";
  EXPECT_EQ(readTree("\xEF\xBB\xBF" + reply), readTree(reply));
  EXPECT_EQ(readTree("\xEF\xBB\xBF"), "<no value>");
  EXPECT_EQ(readTree("\xEF\xBB\xBF   "), "<no value>");
  EXPECT_EQ(readTree("\xEF\xBB"), "<no value>");
  EXPECT_EQ(readTree(" \xEF\xBB\xBF[1]"), "<no value>");  // only at the very start
}

TEST(JsonRead, NestingIsBoundedAtAThousandLevels) {
  auto nested = [](std::size_t depth, char open, const char* inner, char close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    text.append(depth, close);
    return text;
  };
  EXPECT_TRUE(readJson(nested(1000, '[', "1", ']')));
  EXPECT_FALSE(readJson(nested(1001, '[', "1", ']')));

  std::string objects;
  for (int i = 0; i < 1000; ++i) objects += "{\"a\":";
  objects += "1";
  objects.append(1000, '}');
  EXPECT_TRUE(readJson(objects));
  EXPECT_FALSE(readJson("[" + objects + "]"));

  // Far deeper input, closed or not, fails quietly instead of running out of stack.
  EXPECT_FALSE(readJson(std::string(1'000'000, '[')));
  EXPECT_FALSE(readJson(nested(200'000, '[', "", ']')));
}

// A start-list-like document, used whole and cut at every length.
const char* const kStartList = R"(
{"ClientUID":[
 {"startnummer":101,"fornavn":"Kari","etternavn":"Nordmann","chipid":"4053005","chipid2":null,
  "klubbnavn":"B\u00e6kkelagets SK","klasse":"K 13-16","betalt":true,"tid":12.5},
 {"startnummer":"102","fornavn":"Ola","etternavn":"\u00d8stby","chipid":1234566,"chipid2":"",
  "klubbnavn":"IL \"Tyrving\"","klasse":"H 17","betalt":false,"tid":-0.0001,"merknad":[]},
]})";

TEST(JsonRead, EveryPrefixOfADocumentFailsCleanly) {
  const std::string text = kStartList;
  const auto whole = readJson(text);
  ASSERT_TRUE(whole);
  EXPECT_EQ(treeText(whole->root()),
            "{ClientUID:["
            "{startnummer:101,fornavn:\"Kari\",etternavn:\"Nordmann\",chipid:\"4053005\","
            "chipid2:null,klubbnavn:\"Bækkelagets SK\",klasse:\"K 13-16\",betalt:true,tid:12.5},"
            "{startnummer:\"102\",fornavn:\"Ola\",etternavn:\"Østby\",chipid:1234566,"
            "chipid2:\"\",klubbnavn:\"IL \"Tyrving\"\",klasse:\"H 17\",betalt:false,"
            "tid:-0.0001,merknad:[]}]}");
  // The root object closes with the last byte, so every shorter text lacks its "}" and must
  // give no value (and, under the sanitizers, leave nothing behind).
  for (std::size_t n = 0; n < text.size(); ++n) {
    EXPECT_FALSE(readJson(std::string_view(text).substr(0, n))) << "prefix of " << n << " bytes";
  }
}

TEST(JsonRead, EveryDroppedByteGivesAValueOrNoneWithoutHarm) {
  // Cutting one byte out anywhere may still read or not; either way the result must be a
  // well-formed tree that can be walked. A comma or blank between values is not needed at all,
  // so without it the document reads exactly as before.
  const std::string text = kStartList;
  const std::string whole = treeText(readJson(text)->root());
  int read = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool between = !inString && (text[i] == ',' || text[i] == ' ' || text[i] == '\n');
    if (text[i] == '"' && (!inString || text[i - 1] != '\\')) inString = !inString;
    std::string cut = text;
    cut.erase(i, 1);
    const auto doc = readJson(cut);
    if (doc) ++read;
    if (between) {
      ASSERT_TRUE(doc) << "without byte " << i;
      EXPECT_EQ(treeText(doc->root()), whole) << "without byte " << i;
    } else if (doc) {
      EXPECT_NE(treeText(doc->root()), whole) << "without byte " << i;
    }
  }
  EXPECT_GT(read, 0);
  EXPECT_LT(read, static_cast<int>(text.size()));
}

TEST(JsonRead, FromABufferPositionAndFromStationText) {
  const std::string buffer = "xx[1,\"\xC3\xB8\"]";
  ASSERT_TRUE(formats::readJson(buffer, 2));
  EXPECT_EQ(treeText(formats::readJson(buffer, 2)->root()), "[1,\"ø\"]");
  EXPECT_FALSE(formats::readJson(buffer, 0));
  EXPECT_FALSE(formats::readJson(buffer, buffer.size()));
  EXPECT_FALSE(formats::readJson(buffer, buffer.size() + 5));

  // Station text is Windows-1252: its ø (0xF8) is the letter ø, and so is a UTF-8-looking pair
  // of Windows-1252 characters taken as the two characters they are.
  const auto fromText = formats::readJsonText(formats::W(R"(["Testløp", "Ã¸"])"));
  ASSERT_TRUE(fromText);
  EXPECT_EQ(treeText(fromText->root()), R"(["Testløp","Ã¸"])");
}

TEST(JsonRead, TheTreeOutlivesAMoveOfItsDocument) {
  auto doc = readJson(R"({"a":[1,2,3],"b":"tekst"})");
  ASSERT_TRUE(doc);
  const formats::JsonValue* list = doc->root().member("a");
  formats::JsonDocument moved = std::move(*doc);
  doc.reset();
  EXPECT_EQ(list, moved.root().member("a"));
  EXPECT_EQ(treeText(*list), "[1,2,3]");
}

}  // namespace
