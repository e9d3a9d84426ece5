// Finding the reader's port: the identity match and, on Linux, the USB device tree under sysfs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reader {

// One present serial device: its identity text (for a USB device "USB\VID_0403&PID_6001\serial")
// and the port name that opens it.
struct SerialPortRecord {
  std::string identity;
  std::string portName;
};

// The reader's adapter: the identity holds "PID_6001", or else "pid_6001", each case-exactly.
// The vendor is not looked at.
bool identityMatchesReader(std::string_view identity);

// The port name of the first matching record, in the order given.
std::optional<std::string> findReaderPort(const std::vector<SerialPortRecord>& records);

// "USB\VID_vvvv&PID_pppp\tail", the IDs as four upper-case hexadecimal digits.
std::string usbIdentityText(std::string_view vendorId, std::string_view productId, std::string_view tail);

// Roots of the device tree and of the device nodes: BRIKKESJEKK_SYSFS_ROOT (default /sys) and
// BRIKKESJEKK_DEV_ROOT (default /dev), read at each call.
std::filesystem::path sysfsRoot();
std::filesystem::path devRoot();

// The present tty devices under <root>/class/tty that belong to a USB device, sorted by name.
// The USB device is the nearest directory above the tty's `device` link target that holds
// idVendor and idProduct. Unreadable entries are skipped.
std::vector<SerialPortRecord> enumerateUsbSerialPorts(const std::filesystem::path& root);

// The present USB serial ports as the platform's serial port list reports them (on Windows, the
// device setup records behind it), in port-name order.
std::vector<SerialPortRecord> enumerateSerialPortsFromPlatform();

// The reader's port name among the present devices, if one is plugged in: from the device tree
// under sysfsRoot() on Linux, from the platform's port list elsewhere.
std::optional<std::string> discoverReaderPort();

// Writes the adapter's receive latency (FTDI `latency_timer`, in ms) when its device directory
// offers a writable one. True when written.
bool setLatencyTimer(const std::filesystem::path& root, std::string_view portName, int milliseconds);

}  // namespace reader
