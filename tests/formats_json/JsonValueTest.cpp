// JSON values as the station uses them: member lookup through the name index, elements, kinds,
// and values turned into station text.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

#include "formats/Cp1252.h"
#include "formats/JsonDocument.h"
#include "JsonTreeText.h"

namespace {

using formats::JsonKind;
using formats::JsonValue;
using formats::readJson;
using formats::W;

// Wraps readJson so that a text that does not read fails the test with that text in the message,
// instead of dereferencing an empty result. The document is moved out of the returned result.
formats::JsonDocument read(std::string_view text) {
  auto doc = readJson(text);
  if (!doc) throw std::runtime_error("test text did not read: " + std::string(text));
  return std::move(*doc);
}

TEST(JsonValue, KindsAndTheirNames) {
  // The list holds one value of each kind, in the same order as the rows below, so element i is
  // checked against row i.
  const auto doc = read(R"([1, "s", true, null, [], {}])");
  const struct {
    JsonKind kind;
    const char* name;
  } rows[] = {{JsonKind::Number, "jsNumber"}, {JsonKind::String, "jsString"},
              {JsonKind::Boolean, "jsBoolean"}, {JsonKind::Null, "jsNull"},
              {JsonKind::List, "jsList"},     {JsonKind::Object, "jsObject"}};
  // Six is the number of rows and also the number of list elements. The ASSERT stops the test
  // before a null element is dereferenced.
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(doc.root().at(i), nullptr);
    EXPECT_EQ(doc.root().at(i)->kind(), rows[i].kind);
    EXPECT_STREQ(formats::jsonKindName(rows[i].kind), rows[i].name);
  }
  // Reading never produces Base here, so only its name is checked.
  EXPECT_STREQ(formats::jsonKindName(JsonKind::Base), "jsBase");
}

TEST(JsonValue, MemberLookupIsExactAndTakesTheFirstOfEqualNames) {
  const auto doc = read(R"({"UID":"first","Name":"Løp","UID":"second","u\u0069d":3,"UI\u0044":4})");
  const JsonValue& event = doc.root();
  // The count includes every member, duplicates too.
  EXPECT_EQ(event.count(), 5u);
  ASSERT_NE(event.member("UID"), nullptr);
  EXPECT_EQ(event.member("UID")->asText(','), "first");
  EXPECT_EQ(event.member("uid")->asText(','), "3");  // a different name, found on its own
  EXPECT_EQ(event.member("Uid"), nullptr);            // case-sensitive
  // A prefix, a longer name and the empty name all miss, so the lookup compares whole names and
  // not beginnings.
  EXPECT_EQ(event.member("UI"), nullptr);
  EXPECT_EQ(event.member("UIDX"), nullptr);
  EXPECT_EQ(event.member(""), nullptr);
  // Every member stays in the sequence, the escaped spelling of "UID" too.
  EXPECT_EQ(event.nameAt(2), "UID");
  EXPECT_EQ(event.at(2)->asText(','), "second");
  EXPECT_EQ(event.nameAt(4), "UID");
  EXPECT_EQ(event.at(4)->asText(','), "4");
  // An index past the end or below zero gives an empty name rather than failing.
  EXPECT_EQ(event.nameAt(5), "");
  EXPECT_EQ(event.nameAt(-1), "");
}

TEST(JsonValue, RepeatedNamesAlwaysAnswerWithTheirFirstMember) {
  // Five rounds of the same ten names: whatever rotations the later rounds cause in the index,
  // each name still leads to its member of round 0.
  std::string text = "{";
  // The loop leaves a comma before "}". The reader accepts it, since read() would otherwise throw.
  for (int round = 0; round < 5; ++round) {
    for (int k = 0; k < 10; ++k) text += "\"k" + std::to_string(k) + "\":" + std::to_string(round) + ",";
  }
  text += "}";
  const auto doc = read(text);
  ASSERT_EQ(doc.root().count(), 50u);
  for (int k = 0; k < 10; ++k) {
    const JsonValue* v = doc.root().member("k" + std::to_string(k));
    ASSERT_NE(v, nullptr);
    // Round 0 fills indices 0 to 9, so the pointer must be that exact element, not an equal value
    // from a later round.
    EXPECT_EQ(v, doc.root().at(k)) << "k" << k;
  }
}

TEST(JsonValue, ObjectsWithTheSameNamesEachFindTheirOwnMembers) {
  // Records of a list share their names; each record's index must lead into that record.
  const auto doc = read(R"([{"a":1,"b":2,"a":3},{"a":4,"b":5,"a":6},{"b":7,"a":8},)"
                        R"({"a":9,"b":10,"a":11,"c":12},{"a":13,"b":14,"a":15}])");
  // Record 2 lists "b" before "a", so its pair is {"8","7"}. The first "a" of each record wins
  // over its later duplicate.
  const char* expected[][2] = {{"1", "2"}, {"4", "5"}, {"8", "7"}, {"9", "10"}, {"13", "14"}};
  for (int i = 0; i < 5; ++i) {
    const JsonValue* record = doc.root().at(i);
    EXPECT_EQ(record->member("a")->asText(','), expected[i][0]) << "record " << i;
    EXPECT_EQ(record->member("b")->asText(','), expected[i][1]) << "record " << i;
    // Only record 3 has "c". Any other record finding it would mean one record's index reached
    // into another.
    EXPECT_EQ(record->member("c") != nullptr, i == 3) << "record " << i;
  }
}

TEST(JsonValue, NamesWithNorwegianLettersAreLookedUpInStationText) {
  const auto doc = read("{\"\xC3\xA5r\":2024,\"f\\u00f8dt\":1990,\"\xE2\x82\xAC\":1,\"\xF8st\":5}");
  EXPECT_EQ(doc.root().member(W("år"))->asText(','), "2024");
  EXPECT_EQ(doc.root().member(W("født"))->asText(','), "1990");
  EXPECT_EQ(doc.root().member("\x80")->asText(','), "1");       // Windows-1252 euro sign
  EXPECT_EQ(doc.root().member(W("øst"))->asText(','), "5");     // name sent as Latin-1
  EXPECT_EQ(doc.root().member("\xC3\xA5r"), nullptr);           // UTF-8 bytes are not the name
}

TEST(JsonValue, TheNameIndexFindsEveryMemberOfALargeObject) {
  // Names inserted in a shuffled order exercise both rotations of the index at every level.
  std::vector<std::string> names;
  // The names are distinct, and the test relies on that because each must answer with its own i.
  // For example, i=1 gives "n7919", and i=13 gives 102947 % 100003 = 2944, so "n2944".
  for (int i = 0; i < 2000; ++i) names.push_back("n" + std::to_string(i * 7919 % 100003));
  // A fixed seed makes the shuffled order the same on every run.
  std::mt19937 random(7);
  std::shuffle(names.begin(), names.end(), random);
  std::string text = "{";
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += "\"" + names[i] + "\":" + std::to_string(i) + ",";
  }
  // names[10] appears again as the last member. Its lookup below must still give "10", not
  // "duplicate".
  text += "\"" + names[10] + "\":\"duplicate\"}";
  const auto doc = read(text);
  ASSERT_EQ(doc.root().count(), names.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const JsonValue* v = doc.root().member(names[i]);
    ASSERT_NE(v, nullptr) << names[i];
    EXPECT_EQ(v->asText(','), std::to_string(i));
  }
  // "n" is a prefix of every name and "o" sorts after them all. "n100003" is never produced,
  // because the remainder is below 100003.
  EXPECT_EQ(doc.root().member("n"), nullptr);
  EXPECT_EQ(doc.root().member("n100003"), nullptr);
  EXPECT_EQ(doc.root().member("o"), nullptr);
}

TEST(JsonValue, LookupOnAListOrAScalarGivesTheValueItself) {
  // A list and each scalar answer any member lookup with themselves rather than nullptr. Only the
  // object at index 5 resolves the name to its member.
  const auto doc = read(R"([1,2,"x",null,true,{"ClientUID":[3]}])");
  const JsonValue& list = doc.root();
  EXPECT_EQ(list.member("ClientUID"), &list);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.at(i)->member("UID"), list.at(i));
  EXPECT_EQ(list.at(5)->member("ClientUID")->kind(), JsonKind::List);
  EXPECT_EQ(list.at(5)->member("ClientUID")->count(), 1u);
}

TEST(JsonValue, ElementsOutsideTheListGiveNoValue) {
  const auto doc = read("[1,2]");
  const JsonValue& list = doc.root();
  EXPECT_EQ(list.count(), 2u);
  EXPECT_EQ(list.at(0)->asText(','), "1");
  EXPECT_EQ(list.at(1)->asText(','), "2");
  EXPECT_EQ(list.at(2), nullptr);
  EXPECT_EQ(list.at(-1), nullptr);
  // member("x") on the list is the list itself, so index 2 is out of range again.
  EXPECT_EQ(list.member("x")->at(2), nullptr);
  EXPECT_EQ(list.at(0)->at(0), nullptr);  // a scalar has no elements
  EXPECT_EQ(list.at(0)->count(), 0u);
  const auto empty = read("[]");
  EXPECT_EQ(empty.root().count(), 0u);
  EXPECT_EQ(empty.root().at(0), nullptr);
  const auto emptyObject = read("{}");
  EXPECT_EQ(emptyObject.root().member("UID"), nullptr);
  EXPECT_EQ(emptyObject.root().at(0), nullptr);
}

TEST(JsonValue, ValuesAsStationText) {
  // "s" holds three escaped characters. The first two have Windows-1252 bytes; the last has none
  // and becomes "?".
  const auto doc = read(R"({"s":"Testl\u00f8p \u20ac \u4e2d","n":12.5,"i":4053005,"z":null,)"
                        R"("t":true,"f":false,"l":[1],"o":{"a":1},"e":""})");
  const JsonValue& o = doc.root();
  EXPECT_EQ(o.member("s")->asText(','), "Testl\xF8p \x80 ?");
  // The argument is the decimal separator that asText writes.
  EXPECT_EQ(o.member("n")->asText(','), "12,5");
  EXPECT_EQ(o.member("n")->asText('.'), "12.5");
  EXPECT_EQ(o.member("i")->asText(','), "4053005");
  // Null, lists, objects and the empty string all give empty text.
  EXPECT_EQ(o.member("z")->asText(','), "");
  EXPECT_EQ(o.member("t")->asText(','), "true");
  EXPECT_EQ(o.member("f")->asText(','), "false");
  EXPECT_EQ(o.member("l")->asText(','), "");
  EXPECT_EQ(o.member("o")->asText(','), "");
  EXPECT_EQ(o.member("e")->asText(','), "");
  EXPECT_EQ(o.member("n")->number(), 12.5);
  // number() on a string gives 0.0; the text is not parsed.
  EXPECT_EQ(o.member("s")->number(), 0.0);
  EXPECT_TRUE(o.member("t")->boolean());
  EXPECT_TRUE(o.member("n")->text16().empty());
}

TEST(JsonValue, EventListWalkedTheWayTheStationWalksIt) {
  // The text starts with a UTF-8 byte-order mark, which the reader passes over. One UID is a
  // number and the other a string, and the second ArrangorName is null.
  const auto doc = read(
      "\xEF\xBB\xBF{\"ClientUID\":[{\"UID\":4711,\"Name\":\"Testl\xC3\xB8p\",\"ArrangorName\":"
      "\"Testklubb\"},{\"UID\":\"4712\",\"Name\":\"Natt-O\",\"ArrangorName\":null}]}");
  const JsonValue* events = doc.root().member("ClientUID");
  ASSERT_NE(events, nullptr);
  ASSERT_EQ(events->kind(), JsonKind::List);
  std::vector<std::string> items;
  // count() is unsigned while at() takes a signed index, hence the cast.
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(events->count()); ++i) {
    const JsonValue* e = events->at(i);
    items.push_back(e->member("UID")->asText(',') + "-" + e->member("Name")->asText(',') + " " +
                    e->member("ArrangorName")->asText(','));
  }
  // The null ArrangorName leaves the trailing blank. W turns the first expected item into station
  // text so it matches asText.
  EXPECT_EQ(items, (std::vector<std::string>{W("4711-Testløp Testklubb"), "4712-Natt-O "}));
}

}  // namespace
