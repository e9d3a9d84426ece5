// The serial port over a real pseudo-terminal, with the reader simulator at the other end.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reader/EComPortExt.h"
#include "reader/ReaderLinkSettings.h"
#include "reader/TComDataPacket.h"
#include "reader/TComPort.h"
#include "tools/readersim/ReaderSimulator.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using reader::EComPortExt;
using reader::TComDataPacket;
using reader::TComPort;
using readersim::ReaderSimulator;

// Combines the process ID with a counter kept across calls, so each device name is unique within
// this test process and also differs from names made by parallel test processes; for process 4200
// the first two calls give ttySIM4200_1 and ttySIM4200_2.
std::string uniqueName() {
  static int n = 0;
  return "ttySIM" + std::to_string(::getpid()) + "_" + std::to_string(++n);
}

// Temporary device and sysfs roots, set in the environment for the port and discovery.
class Roots {
 public:
  // mkdtemp replaces the XXXXXX in the pattern's buffer in place, so base_ takes the folder
  // actually created; the two variables are set before any port is opened, so the port and
  // discovery look only under these roots.
  Roots() {
    std::string pattern = (fs::temp_directory_path() / "readerport-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    base_ = pattern;
    ::setenv("BRIKKESJEKK_SYSFS_ROOT", sysfs().c_str(), 1);
    ::setenv("BRIKKESJEKK_DEV_ROOT", dev().c_str(), 1);
  }
  // Unsets the variables and then removes the whole tree; the error_code overload keeps a failed
  // removal from throwing out of the destructor.
  ~Roots() {
    ::unsetenv("BRIKKESJEKK_SYSFS_ROOT");
    ::unsetenv("BRIKKESJEKK_DEV_ROOT");
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  fs::path sysfs() const { return base_ / "sys"; }
  fs::path dev() const { return base_ / "dev"; }

 private:
  fs::path base_;
};

// A port and its framer wired as the station wires them, recording packets and hook calls.
struct Link {
  // Declared before the framer, so members are destroyed in reverse order and the framer goes
  // first; PortGoingFirstUnlinksItsFramers covers the opposite order.
  TComPort port;
  TComDataPacket framer;
  std::vector<std::string> packets;
  int beforeOpen = 0;
  int afterOpen = 0;
  std::vector<std::string> lost;

  // The hooks count their calls so tests can check that a repeated open or a same-name setPort
  // runs nothing again.
  Link() {
    framer.setComPort(&port);
    framer.OnPacket = [this](TComDataPacket&, std::string_view p) { packets.emplace_back(p); };
    // Runs on every real open, so a reopen applies the reader's link settings to the port and
    // framer again.
    port.OnBeforeOpen = [this](TComPort& p) {
      ++beforeOpen;
      reader::applyReaderLinkSettings(p, framer);
    };
    port.OnAfterOpen = [this](TComPort&) { ++afterOpen; };
    // Checks that by the time the loss is reported the port already says it is disconnected.
    port.OnDeviceLost = [this](TComPort& p, const EComPortExt& e) {
      EXPECT_FALSE(p.connected());
      lost.push_back(e.what());
    };
  }
};

struct Device {
  // Declared before the simulator, so it is built first and destroyed last: the simulator tears
  // down before its folders are removed.
  Roots roots;
  ReaderSimulator sim;
  std::string name = uniqueName();
  Device() { sim.presentAsUsb(roots.sysfs(), roots.dev(), name); }
};

TEST(ComPort, OpenAppliesLineSettingsHooksAndLatencyOnce) {
  Device d;
  Link link;
  link.port.setPort(d.name);
  EXPECT_FALSE(link.port.connected());
  link.port.open();
  ASSERT_TRUE(link.port.connected());
  EXPECT_EQ(link.beforeOpen, 1);
  EXPECT_EQ(link.afterOpen, 1);
  // A successful open also applies the link settings' input buffer size.
  EXPECT_EQ(link.port.InputSize, 64000);

  const auto line = d.sim.lineState();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->baudRate, 115200u);
  EXPECT_EQ(line->dataBits, 8);
  EXPECT_FALSE(line->parity);
  EXPECT_FALSE(line->twoStopBits);
  EXPECT_FALSE(line->hardwareFlow);
  EXPECT_FALSE(line->softwareFlow);

  // The simulator's latency-timer file must read 1 after the open.
  std::ifstream latency(d.sim.latencyTimerFile());
  std::string value;
  latency >> value;
  EXPECT_EQ(value, "1");

  link.port.open();  // already open: nothing runs again
  EXPECT_EQ(link.beforeOpen, 1);
  EXPECT_EQ(link.afterOpen, 1);
  link.port.close();
  link.port.close();
  EXPECT_FALSE(link.port.connected());
}

TEST(ComPort, WritesByteByByteAndFramesTheAnswer) {
  Device d;
  Link link;
  link.port.setPort(d.name);
  link.port.open();
  // Each one-character write reports one byte sent, and an empty write reports zero; the simulator
  // still sees the whole command and replies with an info frame.
  for (char c : std::string("/CD251\r")) EXPECT_EQ(link.port.WriteStr(std::string_view(&c, 1)), 1);
  EXPECT_EQ(link.port.WriteStr(""), 0);
  ASSERT_TRUE(d.sim.waitForCommands(1, 2s));
  EXPECT_EQ(d.sim.receivedText(), "/CD251\r");
  EXPECT_EQ(d.sim.code(), "251");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !link.packets.empty(); }, 2000));
  // The framer hands on the text between the frame markers, without the markers.
  EXPECT_EQ(link.packets, std::vector<std::string>{"IECU\tC251\tV2.1"});
}

TEST(ComPort, ReceivesChunkedAndJoinedFramesInOrder) {
  Device d;
  Link link;
  link.port.setPort(d.name);
  link.port.open();
  const std::string chip = ReaderSimulator::chipPacket("1234566", "1234566", 300);
  // One frame in three pieces with pauses, then two frames in one write.
  d.sim.sendRaw("xx" + chip.substr(0, 5));
  QTest::qWait(20);
  d.sim.sendRaw(chip.substr(5, 10));
  QTest::qWait(20);
  d.sim.sendRaw(chip.substr(15));
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.packets.size() == 1; }, 2000));
  d.sim.sendRaw(ReaderSimulator::chipPacket("12345", "7654321", 294) + ReaderSimulator::infoPacket("250"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.packets.size() == 3; }, 2000));
  EXPECT_EQ(link.packets[0], "N1234566\tS1234566\tV300\tE0");
  EXPECT_EQ(link.packets[1], "N12345\tS7654321\tV294\tE0");
  EXPECT_EQ(link.packets[2], "IECU\tC250\tV2.1");
}

TEST(ComPort, PendingTextSurvivesCloseAndReopen) {
  Device d;
  Link link;
  link.port.setPort(d.name);
  link.port.open();
  const std::string chip = ReaderSimulator::chipPacket("1234566", "1234566", 300);
  d.sim.sendRaw(chip.substr(0, 8));
  // Eight bytes of an unfinished frame sit in the framer; closing and reopening must keep them, so
  // the rest completes one packet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.framer.pending().size() == 8; }, 2000));
  link.port.close();
  link.port.open();
  // The reopen ran the before-open hook a second time.
  EXPECT_EQ(link.beforeOpen, 2);
  d.sim.sendRaw(chip.substr(8));
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.packets.size() == 1; }, 2000));
  EXPECT_EQ(link.packets[0], "N1234566\tS1234566\tV300\tE0");
}

TEST(ComPort, HandlerErrorIsReportedAndReceptionGoesOn) {
  Device d;
  Link link;
  std::vector<std::string> errors;
  // An exception from a packet handler is passed here as an exception_ptr instead of escaping the
  // read loop.
  link.port.OnDispatchError = [&](TComPort&, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      errors.push_back(x.what());
    }
  };
  link.framer.OnPacket = [&](TComDataPacket&, std::string_view p) {
    link.packets.emplace_back(p);
    if (p == "bad") throw std::runtime_error("check failed");
  };
  link.port.setPort(d.name);
  link.port.open();
  // The literal is split so that the hex escape stops at 02; written as one literal, the following
  // letters b, a, d would be read as more hex digits.
  d.sim.sendRaw("\x02" "bad\x03\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == 1; }, 2000));
  d.sim.sendRaw("\x02" "good\x03\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.packets.size() == 2; }, 2000));
  EXPECT_EQ(errors, std::vector<std::string>{"check failed"});
  EXPECT_EQ(link.packets[1], "good");
}

TEST(ComPort, PacketsWaitWhileAHandlerRunsANestedEventLoop) {
  // A handler that opens a modal dialog runs a nested event loop; the next packet must not be
  // handed on beneath it, only after it returns.
  Device d;
  Link link;
  bool inHandler = false;
  std::vector<std::string> order;
  // After "first" arrives, the handler sends "second" and waits inside it, running a nested event
  // loop; the expected order proves "second" was dispatched only after that handler returned.
  link.framer.OnPacket = [&](TComDataPacket&, std::string_view p) {
    EXPECT_FALSE(inHandler) << "handler re-entered";
    order.emplace_back(p);
    if (p != "first") return;
    inHandler = true;
    d.sim.sendRaw("\x02second\x03\r\n");
    QTest::qWait(150);
    order.emplace_back("first done");
    inHandler = false;
  };
  link.port.setPort(d.name);
  link.port.open();
  d.sim.sendRaw("\x02" "first\x03\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 3000));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "first done", "second"}));
}

TEST(ComPort, WhileHeldBytesAndTheLossOfTheDeviceWaitForTheLastRelease) {
  Device d;
  Link link;
  link.port.setPort(d.name);
  link.port.open();
  // Holds are counted: two holds need two releases before anything is handed on.
  link.port.hold();
  link.port.hold();
  d.sim.sendRaw("\x02" "first\x03\r\n");
  d.sim.sendRaw("\x02" "second\x03\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.port.holdingData(); }, 3000));
  QTest::qWait(100);
  // The device is unplugged while held; the loss must wait too, so the port still reports
  // connected.
  d.sim.unplug();
  QTest::qWait(200);
  EXPECT_TRUE(link.packets.empty());
  EXPECT_TRUE(link.lost.empty());
  EXPECT_TRUE(link.port.connected());

  // The first release leaves one hold, so nothing is handed on yet.
  link.port.release();
  EXPECT_TRUE(link.packets.empty());
  // The last release hands on at once what came, the bytes before the loss.
  link.port.release();
  // The bytes that came before the loss are handed on first, then the loss is reported once.
  EXPECT_EQ(link.packets, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(link.lost.size(), 1u);
  EXPECT_FALSE(link.port.connected());
  EXPECT_FALSE(link.port.holdingData());
  // A release without a hold changes nothing.
  link.port.release();
  QTest::qWait(50);
  EXPECT_EQ(link.lost.size(), 1u);
}

TEST(ComPort, SetPortReopensUnderANewNameOnly) {
  Device a;
  ReaderSimulator other;
  const std::string otherName = uniqueName();
  other.presentAsUsb(a.roots.sysfs(), a.roots.dev(), otherName);
  Link link;
  // Each open writes one slash, so the data each simulator receives shows which device was opened
  // and how often.
  link.port.OnAfterOpen = [&](TComPort& p) {
    ++link.afterOpen;
    p.WriteStr("/");
  };
  link.port.setPort(a.name);
  link.port.open();
  ASSERT_TRUE(a.sim.waitForReceived(1, 2s));
  link.port.setPort(a.name);  // same name: nothing
  EXPECT_EQ(link.afterOpen, 1);
  // A different name while open closes the port and reopens it under the new name, running
  // after-open again.
  link.port.setPort(otherName);
  EXPECT_TRUE(link.port.connected());
  EXPECT_EQ(link.port.port(), otherName);
  EXPECT_EQ(link.afterOpen, 2);
  ASSERT_TRUE(other.waitForReceived(1, 2s));
  // The first device got only the single slash from its one open.
  EXPECT_EQ(a.sim.receivedText(), "/");
  link.port.close();
  link.port.setPort(a.name);  // closed: only the name changes
  EXPECT_FALSE(link.port.connected());
  EXPECT_EQ(link.afterOpen, 2);
}

// Global because qInstallMessageHandler takes a plain function pointer, which cannot capture a
// test's local state.
std::vector<std::string> gTraces;
void recordTrace(QtMsgType, const QMessageLogContext&, const QString& text) { gTraces.push_back(text.toStdString()); }

TEST(ComPort, OpenAndWriteFailuresCarryTheExactMessages) {
  // Roots without a simulator, so no device file exists under the name and the open must fail.
  Roots roots;
  Link link;
  const std::string name = uniqueName();
  gTraces.clear();
  const QtMessageHandler previous = qInstallMessageHandler(recordTrace);
  link.port.setPort(name);
  try {
    link.port.open();
    FAIL() << "open of a missing device succeeded";
  } catch (const EComPortExt& e) {
    EXPECT_EQ(std::string(e.what()), "COM Port Error: Unable to open com port on " + name);
    // Failed open carries error number 1 and leaves the port closed with the name kept; a write on
    // the closed port carries number 2.
    EXPECT_EQ(e.number(), 1);
  }
  EXPECT_FALSE(link.port.connected());
  EXPECT_EQ(link.port.port(), name);
  EXPECT_EQ(link.afterOpen, 0);
  try {
    link.port.WriteStr("/");
    FAIL() << "write on a closed port succeeded";
  } catch (const EComPortExt& e) {
    EXPECT_EQ(std::string(e.what()), "COM Port Error: WriteFile function failed on " + name);
    EXPECT_EQ(e.number(), 2);
  }
  // The previous handler is restored before the traces are compared.
  qInstallMessageHandler(previous);
  // The two debug traces: the device path of the failed open, and every write call.
  EXPECT_EQ(gTraces, (std::vector<std::string>{"CreateFile " + (roots.dev() / name).string(),
                                               "TCustomComPort.WriteStr"}));
}

TEST(ComPort, UnpluggedDeviceClosesThePortAndReportsOnce) {
  Device d;
  Link link;
  link.port.setPort(d.name);
  link.port.open();
  // The loss is reported once only, and a write afterwards throws.
  d.sim.unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !link.lost.empty(); }, 3000));
  EXPECT_FALSE(link.port.connected());
  QTest::qWait(50);
  EXPECT_EQ(link.lost.size(), 1u);
  EXPECT_THROW(link.port.WriteStr("/"), EComPortExt);
  // Plugged back in, the same name opens again.
  d.sim.plug();
  link.port.open();
  EXPECT_TRUE(link.port.connected());
  d.sim.sendInfo();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !link.packets.empty(); }, 2000));
}

TEST(ComPort, PortGoingFirstUnlinksItsFramers) {
  TComDataPacket framer;
  {
    // The port is destroyed while the framer still refers to it; its destructor must clear the
    // framer's link.
    TComPort port;
    framer.setComPort(&port);
    ASSERT_EQ(framer.comPort(), &port);
  }
  // The framer's own end must not reach the port that is gone (ASan reports it otherwise).
  EXPECT_EQ(framer.comPort(), nullptr);
}

// A device whose line settings fail: the only way to reach that step without hardware.
class FailingSettingsDevice : public reader::SerialDevice {
 public:
  // Points at the test's flag, which must outlive this device.
  bool* closed;
  explicit FailingSettingsDevice(bool* c) : closed(c) {}
  // The assignment's result is the return value, so this open always succeeds.
  bool open(const std::string&) override { return open_ = true; }
  bool isOpen() const override { return open_; }
  void close() override {
    open_ = false;
    *closed = true;
  }
  bool applyQueueSizes(int, int) override { return true; }
  // The only step that fails, so open gets through the handle and queue sizes and stops at the
  // line settings.
  bool applyLineSettings(const reader::SerialLineSettings&) override { return false; }
  bool applyTimeouts(const reader::SerialTimeouts&) override { return true; }
  std::int64_t bytesAvailable() override { return 0; }
  bool read(std::string&, std::int64_t) override { return false; }
  std::int64_t write(std::string_view) override { return -1; }
  void postReadyRead() override {}
  // The value the test expects to see carried in the exception's platformCode.
  int lastPlatformCode() const override { return 22; }

 private:
  bool open_ = false;
};

TEST(ComPort, FailedLineSettingsCloseTheHandle) {
  bool closed = false;
  // The port takes ownership of this device; no setPort is called, so the error message shows the
  // name COM1.
  TComPort port(std::make_unique<FailingSettingsDevice>(&closed));
  bool afterOpen = false;
  port.OnAfterOpen = [&](TComPort&) { afterOpen = true; };
  try {
    port.open();
    FAIL() << "open succeeded";
  } catch (const EComPortExt& e) {
    EXPECT_EQ(std::string(e.what()), "COM Port Error: SetCommState function failed on COM1");
    // A line-settings failure carries error number 7; the handle is closed and after-open never
    // runs.
    EXPECT_EQ(e.number(), 7);
    EXPECT_EQ(e.platformCode(), 22);
  }
  EXPECT_TRUE(closed);
  EXPECT_FALSE(port.connected());
  EXPECT_FALSE(afterOpen);
}

}  // namespace

int main(int argc, char** argv) {
  // The waits in these tests and the Qt message handler need a running Qt application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
