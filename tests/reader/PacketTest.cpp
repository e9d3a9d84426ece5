// Reader packet fields, the code command and the channel cycle, as tables.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "reader/ReaderCommand.h"
#include "reader/ReaderPacket.h"

namespace {

using reader::readReaderPacket;
using std::nullopt;
using std::optional;
using std::string;

// nullopt in a field means the packet has no such field, which differs from an empty string (see
// "N at the very end").
struct ChipRow {
  const char* name;
  string packet;
  optional<string> real;
  optional<string> chip;
  optional<int> voltage;
};

// The rows pin down the field rules. N takes up to seven characters, stopping at a TAB. S takes
// seven characters, TABs included ("S12\tN9999999" gives "12\tN999"), or fewer at the end. V is
// read only when N is present, and a TAB or non-digits give 0. Markers are case-sensitive, and the
// first S counts even mid-word.
TEST(ReaderPacket, ChipPacketFields) {
  const ChipRow rows[] = {
      {"full packet", "N1234567\tS1234567\tV300", "1234567", "1234567", 300},
      {"low voltage", "N1234567\tS7654321\tV294", "7654321", "1234567", 294},
      {"chip number cut at TAB", "N12345\tS1234566\tV300", "1234566", "12345", 300},
      {"more than 7 digits without TAB", "N123456789\tS1\tV300", "1\tV300", "1234567", 300},
      {"short chip number at the end", "S1234566\tV301\tN123", "1234566", "123", 301},
      {"S field with TAB kept", "S12\tN9999999\tV300", "12\tN999", "9999999", 300},
      {"voltage 29 then TAB reads 0", "N1234566\tS1234566\tV29\tX", "1234566", "1234566", 0},
      {"voltage not a number", "N1234566\tS1234566\tVabc", "1234566", "1234566", 0},
      {"voltage at the very end", "N1234566\tS1234566\tV3", "1234566", "1234566", 3},
      {"no N: voltage not read", "S1234566\tV300", "1234566", nullopt, nullopt},
      {"no S", "N1234566\tV300", nullopt, "1234566", 300},
      {"N without voltage marker", "N1234566\tS1234566", "1234566", "1234566", nullopt},
      {"N at the very end", "S1234566\tN", "1234566", "", nullopt},
      {"first S counts, even inside a word", "xSabN7\t", "abN7\t", "7", nullopt},
      {"empty packet", "", nullopt, nullopt, nullopt},
      {"lower-case markers are not markers", "n1234566\ts1\tv300", nullopt, nullopt, nullopt},
  };
  // SCOPED_TRACE attaches the row name to every failing expectation inside the loop.
  for (const ChipRow& row : rows) {
    SCOPED_TRACE(row.name);
    const auto p = readReaderPacket(row.packet);
    EXPECT_FALSE(p.info);
    EXPECT_EQ(p.realNumber, row.real);
    EXPECT_EQ(p.chipNumber, row.chip);
    EXPECT_EQ(p.voltage, row.voltage);
    // A check starts whenever either number was read, even without a voltage.
    EXPECT_EQ(p.startsCheck(), row.real.has_value() || row.chip.has_value());
  }
}

// Each row shows the code as up to three characters after the first "C" marker. Without a marker,
// the code starts at the second character. An IECU packet is always an info packet, its chip
// fields are left unread, and it never starts a check.
TEST(ReaderPacket, InfoPacketCode) {
  const std::pair<string, string> rows[] = {
      {"IECU\tC251\tV2", "251"},
      {"IECU\tC7", "7"},                     // fewer characters at the end
      {"IECU\tC\tC250", "\tC2"},              // the first marker counts
      {"xIECUabc", "IEC"},                    // no marker: from the second character
      {"N1234566\tS1\tIECU\tC199", "199"},    // IECU wins over chip fields
  };
  for (const auto& [packet, code] : rows) {
    SCOPED_TRACE(packet);
    const auto p = readReaderPacket(packet);
    EXPECT_TRUE(p.info);
    EXPECT_EQ(p.code, code);
    EXPECT_FALSE(p.chipNumber);
    EXPECT_FALSE(p.startsCheck());
  }
}

// The threshold is inclusive: 295 passes and 294 fails.
TEST(ReaderPacket, VoltageThreshold) {
  EXPECT_FALSE(reader::voltageSufficient(294));
  EXPECT_TRUE(reader::voltageSufficient(295));
  EXPECT_FALSE(reader::voltageSufficient(0));
}

// The command is "/CD", then the code, then CR; the hex row is the same bytes as "/CD250\r". The
// after-open code is 199 for false and 250 for true.
TEST(ReaderCommand, CodeCommandBytes) {
  EXPECT_EQ(reader::codeCommand("250"), string("\x2F\x43\x44\x32\x35\x30\x0D"));
  EXPECT_EQ(reader::codeCommand("7"), "/CD7\r");
  EXPECT_EQ(reader::codeCommand(""), "/CD\r");
  EXPECT_EQ(reader::afterOpenCode(false), "199");
  EXPECT_EQ(reader::afterOpenCode(true), "250");
}

// A numeric caption steps up by one (7 to 8, 249 to 250, -5 to -4). A value past 254 goes to 250,
// including 255 and the largest int, with no overflow. A caption that is not a plain number,
// including "25 " and the empty string, gives 251.
TEST(ReaderCommand, ChannelCycle) {
  const std::pair<const char*, int> rows[] = {
      {"250", 251}, {"251", 252}, {"252", 253}, {"253", 254}, {"254", 250}, {"199", 200},
      {"249", 250}, {"255", 250}, {"abc", 251}, {"", 251},    {"7", 8},     {"25 ", 251},
      {"2147483647", 250}, {"-5", -4},
  };
  // The caption is quoted in the failure message so empty and space-ended captions stay visible.
  for (const auto& [caption, next] : rows) {
    EXPECT_EQ(reader::nextChannel(caption), next) << '"' << caption << '"';
  }
}

}  // namespace
