// The reader simulator's line commands and its answer to the code command, seen from the station's
// side of its pseudo-terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "tools/readersim/ReaderSimulator.h"

namespace {

using namespace std::chrono_literals;
using readersim::ReaderSimulator;

// The station's end of the pseudo-terminal, raw, as the port would open it.
class StationSide {
 public:
  explicit StationSide(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  ~StationSide() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  // Reads until `count` bytes have come or two seconds have passed.
  std::string read(std::size_t count) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) got.append(buf, std::size_t(n));
    }
    return got;
  }
  void write(const std::string& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

 private:
  int fd_;
};

TEST(ReaderSimulator, LineCommandsSendPackets) {
  ReaderSimulator sim;
  StationSide station(sim.slavePath());
  ASSERT_TRUE(station.ok());

  const std::string chip = "\x02N1234\tS7654321\tV294\tE0\x03\r\n";
  EXPECT_EQ(ReaderSimulator::chipPacket("1234", "7654321", 294), chip);
  EXPECT_EQ(sim.command("chip 1234 7654321 294"), "sent chip 1234 real 7654321 voltage 294");
  EXPECT_EQ(station.read(chip.size()), chip);

  // Real number and voltage may be left out: the chip number again, and 300.
  const std::string shortChip = ReaderSimulator::chipPacket("1234566", "1234566", 300);
  EXPECT_EQ(sim.command("chip 1234566"), "sent chip 1234566 real 1234566 voltage 300");
  EXPECT_EQ(station.read(shortChip.size()), shortChip);

  EXPECT_EQ(sim.command("raw \\x02" "A B\\x03\\x0d\\x0A"), "sent 7 bytes");
  EXPECT_EQ(station.read(7), "\x02" "A B\x03\r\n");

  EXPECT_EQ(sim.command(""), "");
  EXPECT_EQ(sim.command("quit"), std::nullopt);
  EXPECT_EQ(sim.command("chip").value_or("").rfind("usage:", 0), 0u);
  EXPECT_EQ(sim.command("bogus").value_or("").rfind("commands:", 0), 0u);
}

TEST(ReaderSimulator, AnswersEachCodeCommandWithAnInfoPacket) {
  ReaderSimulator sim;
  StationSide station(sim.slavePath());
  ASSERT_TRUE(station.ok());
  EXPECT_EQ(sim.code(), "250");

  // Sent one byte at a time, as the station does; noise before the command is ignored.
  for (char c : std::string("xx/CD252\r")) station.write(std::string(1, c));
  ASSERT_TRUE(sim.waitForCommands(1, 2s));
  EXPECT_EQ(sim.code(), "252");
  const std::string info = "\x02IECU\tC252\tV2.1\x03\r\n";
  EXPECT_EQ(station.read(info.size()), info);

  EXPECT_EQ(sim.command("info"), "sent info code 252");
  EXPECT_EQ(station.read(info.size()), info);
  EXPECT_EQ(sim.command("received"), "xx/CD252\\x0D");

  // An empty code is a code too.
  station.write("/CD\r");
  ASSERT_TRUE(sim.waitForCommands(2, 2s));
  EXPECT_EQ(sim.code(), "");
}

}  // namespace
