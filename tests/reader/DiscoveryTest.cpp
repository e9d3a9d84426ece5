// Reader discovery: the identity match as a table, and the device tree read from fake trees.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reader/ReaderDiscovery.h"

namespace {

namespace fs = std::filesystem;
using reader::SerialPortRecord;

// Each row pairs a device identity with the expected verdict. The rows show what
// identityMatchesReader accepts: the product part "PID_6001" written all upper case or all lower
// case, with any vendor. It rejects mixed-case markers, another product such as 6010, a product
// cut short as "PID_600", and the empty string.
TEST(Discovery, IdentityMatch) {
  const std::pair<const char*, bool> rows[] = {
      {"USB\\VID_0403&PID_6001\\A1B2", true},
      {"\\\\?\\ftdibus#vid_0403+pid_6001+a1b2#0000#{4d36e978}", true},
      {"USB\\VID_1234&PID_6001\\X", true},     // any vendor
      {"USB\\VID_0403&Pid_6001\\X", false},    // mixed case is not matched
      {"USB\\VID_0403&pID_6001\\X", false},
      {"USB\\VID_0403&PID_6010\\X", false},
      {"USB\\VID_0403&PID_600", false},
      {"", false},
  };
  // The identity is streamed into the failure message so a failing row can be told apart from the
  // others.
  for (const auto& [identity, match] : rows) {
    EXPECT_EQ(reader::identityMatchesReader(identity), match) << identity;
  }
}

// findReaderPort returns the port name of the first record, in list order, whose identity matches,
// or nullopt when none does. In the three-record case, "x\\pid_6001" wins over the later full
// identity, so order decides and not how complete the identity looks.
TEST(Discovery, FirstMatchingRecordWins) {
  using R = std::vector<SerialPortRecord>;
  EXPECT_EQ(reader::findReaderPort(R{}), std::nullopt);
  EXPECT_EQ(reader::findReaderPort(R{{"USB\\VID_0403&PID_6010\\1", "ttyUSB0"}}), std::nullopt);
  EXPECT_EQ(reader::findReaderPort(R{{"USB\\VID_0403&PID_6010\\1", "ttyUSB0"},
                                     {"x\\pid_6001", "ttyUSB1"},
                                     {"USB\\VID_0403&PID_6001\\2", "ttyUSB2"}}),
            "ttyUSB1");
  // usbIdentityText builds "USB\VID_<vid>&PID_<pid>\<serial>". Hex digits are upper-cased, a
  // trailing newline is dropped, and short IDs get leading zeros to four digits ("1a" gives
  // "001A", "01" gives "0001"). The serial is kept exactly as given.
  EXPECT_EQ(reader::usbIdentityText("0403", "6001", "FT1"), "USB\\VID_0403&PID_6001\\FT1");
  EXPECT_EQ(reader::usbIdentityText("abcd", "6001\n", "s"), "USB\\VID_ABCD&PID_6001\\s");
  EXPECT_EQ(reader::usbIdentityText("1a", "01", "s"), "USB\\VID_001A&PID_0001\\s");
}

// A fake /sys in a temporary folder, shaped like Linux's.
class FakeTree : public ::testing::Test {
 protected:
  // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own mutable buffer and
  // root is taken from pattern only afterwards.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "readerdisc-XXXXXX").string();
    // On failure the ASSERT stops the test before any fixture helper writes outside a temporary
    // folder.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "class" / "tty");
  }
  // remove_all takes the whole fake tree away, symlinks included, so no test sees another's
  // devices.
  void TearDown() override { fs::remove_all(root); }

  // A newline is appended, as in the kernel's attribute files, so the reading side has to strip it
  // (see the "6001\n" row above).
  static void write(const fs::path& f, const std::string& text) { std::ofstream(f) << text << "\n"; }

  // A USB serial adapter: devices/usb1/<bus>/<bus>:1.0/<tty>, IDs two levels above the tty.
  fs::path addUsbTty(const std::string& tty, const std::string& bus, const std::string& vid,
                     const std::string& pid, const std::string& serial = "") {
    // The vendor, product and serial files sit in the bus directory, two levels above the tty
    // directory (bus, then bus:1.0, then tty).
    const fs::path usb = root / "devices" / "pci0000:00" / "usb1" / bus;
    const fs::path dir = usb / (bus + ":1.0") / tty;
    fs::create_directories(dir);
    write(usb / "idVendor", vid);
    write(usb / "idProduct", pid);
    // Without a serial file the identity's last part becomes the bus name, as in the "1-1" and
    // "1-3" identities expected below.
    if (!serial.empty()) write(usb / "serial", serial);
    // The tty only becomes discoverable through its class/tty/<tty>/device link.
    link(tty, dir);
    return dir;
  }
  // The link is made relative to the class entry, so resolving it exercises the same ".." path
  // walk as real links.
  void link(const std::string& tty, const fs::path& target) {
    fs::create_directories(root / "class" / "tty" / tty);
    // Relative, as the kernel makes them.
    fs::create_directory_symlink(fs::relative(target, root / "class" / "tty" / tty),
                                 root / "class" / "tty" / tty / "device");
  }

  // Set in SetUp, used by every helper and removed in TearDown.
  fs::path root;
};

// Creation order is ttyUSB1, ttyUSB0, ttyACM0, but the result is sorted by name. ttyS0, tty0 and
// the dangling ttyUSB9 must all be skipped without error.
TEST_F(FakeTree, UsbTtysAreFoundInSortedOrderAndOthersSkipped) {
  addUsbTty("ttyUSB1", "1-2", "0403", "6001", "FTB");
  addUsbTty("ttyUSB0", "1-1", "067b", "2303");
  addUsbTty("ttyACM0", "1-3", "2341", "0043");
  // A built-in serial port: a device link but no USB device above it.
  fs::create_directories(root / "devices" / "platform" / "serial8250" / "tty" / "ttyS0");
  link("ttyS0", root / "devices" / "platform" / "serial8250" / "tty" / "ttyS0");
  // A virtual terminal: no device link at all.
  fs::create_directories(root / "class" / "tty" / "tty0");
  // A dangling device link.
  fs::create_directories(root / "class" / "tty" / "ttyUSB9");
  // An absolute link to a path that never exists.
  fs::create_directory_symlink(root / "nowhere", root / "class" / "tty" / "ttyUSB9" / "device");

  // Only the three USB adapters remain, each with its IDs upper-cased.
  const auto records = reader::enumerateUsbSerialPorts(root);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].portName, "ttyACM0");
  EXPECT_EQ(records[0].identity, "USB\\VID_2341&PID_0043\\1-3");
  EXPECT_EQ(records[1].portName, "ttyUSB0");
  EXPECT_EQ(records[1].identity, "USB\\VID_067B&PID_2303\\1-1");
  EXPECT_EQ(records[2].portName, "ttyUSB1");
  EXPECT_EQ(records[2].identity, "USB\\VID_0403&PID_6001\\FTB");
  // Only ttyUSB1 carries product 6001, so it is the one picked from the sorted list.
  EXPECT_EQ(reader::findReaderPort(records), "ttyUSB1");
}

// An empty tree gives nullopt. ttyUSB2 has vendor 1111 but product 6001, so it matches, and it
// comes before ttyUSB3 in name order.
TEST_F(FakeTree, TwoReadersFirstInNameOrderAndNoneFound) {
  EXPECT_EQ(reader::findReaderPort(reader::enumerateUsbSerialPorts(root)), std::nullopt);
  addUsbTty("ttyUSB3", "1-4", "0403", "6001");
  addUsbTty("ttyUSB2", "1-5", "1111", "6001");
  EXPECT_EQ(reader::findReaderPort(reader::enumerateUsbSerialPorts(root)), "ttyUSB2");
  // Missing roots yield nothing rather than failing.
  EXPECT_TRUE(reader::enumerateUsbSerialPorts(root / "absent").empty());
}

// The environment variable replaces the root while it is set; once unset, the root falls back to
// "/sys".
TEST_F(FakeTree, DiscoverFollowsTheEnvironmentRoot) {
  addUsbTty("ttyUSB0", "1-1", "0403", "6001");
  ::setenv("BRIKKESJEKK_SYSFS_ROOT", root.c_str(), 1);
  EXPECT_EQ(reader::sysfsRoot(), root);
  // discoverReaderPort needs no argument and reads the tree under sysfsRoot().
  EXPECT_EQ(reader::discoverReaderPort(), "ttyUSB0");
  ::unsetenv("BRIKKESJEKK_SYSFS_ROOT");
  // Unsetting here keeps the variable from leaking into later tests in the same process.
  EXPECT_EQ(reader::sysfsRoot(), fs::path("/sys"));
}

// setLatencyTimer writes the value into the tty directory's latency_timer file. It returns true
// only when that file exists, so an adapter without the file, or an unknown tty, gives false.
TEST_F(FakeTree, LatencyTimerIsSetWhenOffered) {
  const fs::path dir = addUsbTty("ttyUSB0", "1-1", "0403", "6001");
  addUsbTty("ttyUSB1", "1-2", "0403", "6001");
  // Starts at 16, so reading back "1" proves the write happened.
  write(dir / "latency_timer", "16");
  EXPECT_TRUE(reader::setLatencyTimer(root, "ttyUSB0", 1));
  std::ifstream in(dir / "latency_timer");
  std::string value;
  in >> value;
  EXPECT_EQ(value, "1");
  EXPECT_FALSE(reader::setLatencyTimer(root, "ttyUSB1", 1));  // this adapter has none
  EXPECT_FALSE(reader::setLatencyTimer(root, "ttyUSB7", 1));
}

}  // namespace
