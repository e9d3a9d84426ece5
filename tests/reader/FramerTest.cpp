// The packet framer: framing at every split point, delimiters, unframed bytes and the drop limit.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "reader/ReaderLinkSettings.h"
#include "reader/TComDataPacket.h"
#include "reader/TComPort.h"

namespace {

using reader::TComDataPacket;

// A framer configured as the station's before-open step leaves it, recording its packets.
struct Recorder {
  TComDataPacket framer;
  std::vector<std::string> packets;
  Recorder() {
    framer.setMaxBufferSize(reader::ReaderMaxBufferSize);
    framer.setStartString(reader::ReaderStartString);
    framer.setStopString(reader::ReaderStopString);
    framer.OnPacket = [this](TComDataPacket& sender, std::string_view p) {
      EXPECT_EQ(&sender, &framer);
      packets.emplace_back(p);
    };
  }
};

const std::string kStream =
    std::string("noise\r\n") +                       // unframed: dropped
    "\x02" "N1234566\tS1234566\tV300\x03\r\n" +      // a chip packet
    "\x02\x03\r\n" +                                 // empty frame
    "junk\x02IECU\tC250\x03\r\n" +                   // junk before STX
    "\x02" "a\x02" "b\r\nc\x03" "d\x03\r\n" +        // a new STX restarts; CR LF and ETX alone inside
    "\x02" "tail";                                   // incomplete: stays pending

const std::vector<std::string> kExpected = {
    "N1234566\tS1234566\tV300", "", "IECU\tC250", "b\r\nc\x03" "d"};

TEST(Framer, WholeStreamAtOnceAndByteByByte) {
  Recorder whole;
  whole.framer.receive(kStream);
  EXPECT_EQ(whole.packets, kExpected);
  EXPECT_EQ(whole.framer.pending(), "\x02tail");
  EXPECT_TRUE(whole.framer.inPacket());

  Recorder bytes;
  for (char c : kStream) bytes.framer.receive(std::string_view(&c, 1));
  EXPECT_EQ(bytes.packets, kExpected);
  EXPECT_EQ(bytes.framer.pending(), "\x02tail");
}

TEST(Framer, EveryPairOfSplitPoints) {
  for (std::size_t i = 0; i <= kStream.size(); ++i) {
    for (std::size_t j = i; j <= kStream.size(); ++j) {
      Recorder r;
      r.framer.receive(std::string_view(kStream).substr(0, i));
      r.framer.receive(std::string_view(kStream).substr(i, j - i));
      r.framer.receive(std::string_view(kStream).substr(j));
      ASSERT_EQ(r.packets, kExpected) << "split at " << i << " and " << j;
      ASSERT_EQ(r.framer.pending(), "\x02tail") << "split at " << i << " and " << j;
    }
  }
}

TEST(Framer, UnframedBytesWaitForStartAndAreNeverHandedOn) {
  Recorder r;
  r.framer.receive("abc\x03\r\n");
  EXPECT_TRUE(r.packets.empty());
  EXPECT_EQ(r.framer.pending(), "abc\x03\r\n");
  EXPECT_FALSE(r.framer.inPacket());
  r.framer.receive("xy\x02");
  EXPECT_EQ(r.framer.pending(), "\x02");
  EXPECT_TRUE(r.framer.inPacket());
  r.framer.receive("P\x03\r\n");
  EXPECT_EQ(r.packets, std::vector<std::string>{"P"});
  EXPECT_EQ(r.framer.pending(), "");
}

TEST(Framer, ANewStartInsideAFrameDropsTheBrokenFrame) {
  // Line noise that began a frame, then a whole chip packet: only the chip packet is handed on,
  // whole, however the bytes are cut.
  const std::string noise = "\x02" "N4\tS4\t";
  const std::string chip = "\x02" "N1234566\tS1234566\tV300\x03\r\n";
  for (std::size_t cut = 0; cut <= noise.size() + chip.size(); ++cut) {
    SCOPED_TRACE(cut);
    Recorder r;
    const std::string stream = noise + chip;
    r.framer.receive(std::string_view(stream).substr(0, cut));
    r.framer.receive(std::string_view(stream).substr(cut));
    EXPECT_EQ(r.packets, std::vector<std::string>{"N1234566\tS1234566\tV300"});
    EXPECT_EQ(r.framer.pending(), "");
    EXPECT_FALSE(r.framer.inPacket());
  }
  // Several restarts in a row, and an STX straight after the start: the last start counts.
  Recorder r;
  r.framer.receive("\x02\x02x\x02\x02y\x03\r\n");
  EXPECT_EQ(r.packets, std::vector<std::string>{"y"});
  // A broken frame waiting for more bytes is dropped as soon as the next STX arrives.
  r.framer.receive("\x02" "abc");
  r.framer.receive("\x02");
  EXPECT_EQ(r.framer.pending(), "\x02");
  EXPECT_TRUE(r.framer.inPacket());
}

TEST(Framer, CrLfWithoutEtxAndEtxAloneDoNotEndAFrame) {
  Recorder r;
  r.framer.receive("\x02" "a\r\nb\x03");
  EXPECT_TRUE(r.packets.empty());
  r.framer.receive("\r");
  EXPECT_TRUE(r.packets.empty());
  r.framer.receive("x\x03\r\n");
  EXPECT_EQ(r.packets, std::vector<std::string>{"a\r\nb\x03\rx"});
}

TEST(Framer, PendingTextIsDroppedAtTheLimit) {
  Recorder r;
  const std::size_t limit = reader::ReaderMaxBufferSize;
  r.framer.receive("\x02");
  r.framer.receive(std::string(limit - 2, 'x'));
  EXPECT_EQ(r.framer.pending().size(), limit - 1);
  EXPECT_TRUE(r.framer.inPacket());
  r.framer.receive("y");  // reaches the limit
  EXPECT_EQ(r.framer.pending(), "");
  EXPECT_FALSE(r.framer.inPacket());
  // The tail of the dropped frame is unframed now, and the next frame arrives whole.
  r.framer.receive("zz\x03\r\n\x02ok\x03\r\n");
  EXPECT_EQ(r.packets, std::vector<std::string>{"ok"});

  // Unframed bytes alone are dropped at the same limit, and so is a chunk that completes a
  // packet but leaves a long remainder.
  Recorder u;
  u.framer.receive(std::string(limit, 'n'));
  EXPECT_EQ(u.framer.pending(), "");
  Recorder c;
  c.framer.receive("\x02" "A\x03\r\n" + std::string(limit, 'n'));
  EXPECT_EQ(c.packets, std::vector<std::string>{"A"});
  EXPECT_EQ(c.framer.pending(), "");
}

TEST(Framer, CompleteFrameLongerThanTheLimitArrivesInOneChunk) {
  // The limit is checked after processing, so one chunk holding a whole long frame still passes.
  Recorder r;
  const std::string body(reader::ReaderMaxBufferSize + 10, 'b');
  r.framer.receive("\x02" + body + "\x03\r\n");
  ASSERT_EQ(r.packets.size(), 1u);
  EXPECT_EQ(r.packets[0], body);
}

TEST(Framer, BeforeOpenStepSetsTheReadersFraming) {
  TComDataPacket framer;
  reader::TComPort port;
  reader::applyReaderLinkSettings(port, framer);
  EXPECT_EQ(port.InputSize, 64000);
  EXPECT_EQ(port.OutputSize, 64000);
  EXPECT_EQ(framer.maxBufferSize(), 102400u);
  EXPECT_EQ(framer.startString(), "\x02");
  EXPECT_EQ(framer.stopString(), "\x03\r\n");
}

TEST(Framer, SettingStringsEmptiesPendingTextOnlyWhenTheyChange) {
  Recorder r;
  r.framer.receive("\x02half");
  reader::TComPort port;
  // The before-open step of every open sets the same framing again: the half packet survives.
  reader::applyReaderLinkSettings(port, r.framer);
  reader::applyReaderLinkSettings(port, r.framer);
  EXPECT_EQ(r.framer.pending(), "\x02half");
  r.framer.receive("\x03\r\n");
  EXPECT_EQ(r.packets, std::vector<std::string>{"half"});

  r.framer.receive("\x02next");
  r.framer.setStopString("\r");
  EXPECT_EQ(r.framer.pending(), "");
  EXPECT_FALSE(r.framer.inPacket());
  r.framer.receive("\x02more");
  r.framer.setStartString("\x01");
  EXPECT_EQ(r.framer.pending(), "");
}

TEST(Framer, ErrorInHandlerLeavesConsistentStateAndLaterPacketsArrive) {
  TComDataPacket framer;
  framer.setMaxBufferSize(reader::ReaderMaxBufferSize);
  framer.setStartString(reader::ReaderStartString);
  framer.setStopString(reader::ReaderStopString);
  std::vector<std::string> seen;
  framer.OnPacket = [&](TComDataPacket&, std::string_view p) {
    seen.emplace_back(p);
    if (p == "bad") throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(framer.receive("\x02" "bad\x03\r\n\x02" "good\x03\r\n"), std::runtime_error);
  EXPECT_EQ(seen, std::vector<std::string>{"bad"});
  EXPECT_FALSE(framer.inPacket());
  EXPECT_EQ(framer.pending(), "\x02" "good\x03\r\n");
  framer.receive("");
  EXPECT_EQ(seen, (std::vector<std::string>{"bad", "good"}));
  EXPECT_EQ(framer.pending(), "");
}

TEST(Framer, WithoutStopStringEachChunkIsAPacket) {
  TComDataPacket framer;
  std::vector<std::string> seen;
  framer.OnPacket = [&](TComDataPacket&, std::string_view p) { seen.emplace_back(p); };
  framer.receive("ab");
  framer.receive("c");
  EXPECT_EQ(seen, (std::vector<std::string>{"ab", "c"}));
}

}  // namespace
