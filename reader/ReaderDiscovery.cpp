// Finding the reader's port: identity match and the Linux USB device tree.
#include "reader/ReaderDiscovery.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace reader {

namespace fs = std::filesystem;

// Two literal searches, one per letter case; a mixed-case spelling such as "Pid_6001" matches
// neither.
bool identityMatchesReader(std::string_view identity) {
  return identity.find("PID_6001") != std::string_view::npos ||
         identity.find("pid_6001") != std::string_view::npos;
}

// Returns at the first match, so when several adapters are present the enumerator's order decides;
// both enumerators sort by port name.
std::optional<std::string> findReaderPort(const std::vector<SerialPortRecord>& records) {
  for (const SerialPortRecord& r : records) {
    if (identityMatchesReader(r.identity)) return r.portName;
  }
  return std::nullopt;
}

namespace {
// Keeps only hexadecimal digits, upper-cased, and pads with zeros on the left to four; longer
// input is not cut, so "403" gives "0403" and "ab" gives "00AB".
std::string upperHex4(std::string_view id) {
  std::string out;
  for (char c : id) {
    if (std::isxdigit(static_cast<unsigned char>(c))) out += char(std::toupper(static_cast<unsigned char>(c)));
  }
  if (out.size() < 4) out.insert(0, 4 - out.size(), '0');
  return out;
}

// The first line of a small sysfs attribute file, or nothing.
std::optional<std::string> readAttribute(const fs::path& file) {
  std::ifstream in(file);
  // A missing or unreadable file gives nothing, while an empty file gives an empty string; callers
  // treat these two results differently.
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// An unset variable and an empty one both give the fallback.
fs::path envPath(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return fs::path(value && *value ? value : fallback);
}

// Compares whole path components rather than characters, so /sys2 is not within /sys; every
// component of root must match the start of p.
bool isWithin(const fs::path& p, const fs::path& root) {
  auto r = root.begin();
  auto i = p.begin();
  for (; r != root.end(); ++r, ++i) {
    if (i == p.end() || *i != *r) return false;
  }
  return true;
}
}  // namespace

std::string usbIdentityText(std::string_view vendorId, std::string_view productId, std::string_view tail) {
  std::string text = "USB\\VID_" + upperHex4(vendorId) + "&PID_" + upperHex4(productId) + "\\";
  text += tail;
  return text;
}

fs::path sysfsRoot() { return envPath("BRIKKESJEKK_SYSFS_ROOT", "/sys"); }
fs::path devRoot() { return envPath("BRIKKESJEKK_DEV_ROOT", "/dev"); }

std::vector<SerialPortRecord> enumerateUsbSerialPorts(const fs::path& root) {
  std::vector<SerialPortRecord> records;
  std::error_code ec;
  // The tty device links resolve to canonical paths, so the root is made canonical too for the
  // comparison in isWithin; a root that does not exist gives no records.
  const fs::path canonicalRoot = fs::canonical(root, ec);
  if (ec) return records;
  const fs::path classDir = root / "class" / "tty";
  std::vector<std::string> names;
  // An iteration error ends the listing and keeps the names gathered so far.
  for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // Sorted so that records come out in tty-name order, which decides which adapter findReaderPort
  // takes first.
  std::sort(names.begin(), names.end());

  for (const std::string& name : names) {
    const fs::path link = classDir / name / "device";
    std::error_code lec;
    // Virtual terminals have no device link and are not present hardware.
    fs::path dir = fs::canonical(link, lec);
    if (lec) continue;
    // Walks upward from the tty's device directory to the first ancestor holding both ID files; it
    // stops at the root and never leaves it.
    for (; isWithin(dir, canonicalRoot) && dir != canonicalRoot; dir = dir.parent_path()) {
      const auto vendor = readAttribute(dir / "idVendor");
      const auto product = readAttribute(dir / "idProduct");
      // The continue still runs the loop step, so the search moves on to the parent directory.
      if (!vendor || !product) continue;
      const auto serial = readAttribute(dir / "serial");
      // An absent or empty serial is replaced by the USB device directory's own name.
      records.push_back({usbIdentityText(*vendor, *product,
                                         serial && !serial->empty() ? *serial : dir.filename().string()),
                         name});
      break;
    }
  }
  return records;
}

std::vector<SerialPortRecord> enumerateSerialPortsFromPlatform() {
  std::vector<SerialPortRecord> records;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    // Ports that report no vendor and product identifiers are left out.
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) continue;
    // Unpadded base-16 text, such as "403" for 0x403; usbIdentityText pads it and upper-cases it.
    const std::string vendor = QString::number(info.vendorIdentifier(), 16).toStdString();
    const std::string product = QString::number(info.productIdentifier(), 16).toStdString();
    records.push_back({usbIdentityText(vendor, product, info.serialNumber().toStdString()),
                       info.portName().toStdString()});
  }
  std::sort(records.begin(), records.end(),
            [](const SerialPortRecord& a, const SerialPortRecord& b) { return a.portName < b.portName; });
  return records;
}

std::optional<std::string> discoverReaderPort() {
#ifdef __linux__
  return findReaderPort(enumerateUsbSerialPorts(sysfsRoot()));
#else
  return findReaderPort(enumerateSerialPortsFromPlatform());
#endif
}

bool setLatencyTimer(const fs::path& root, std::string_view portName, int milliseconds) {
  const fs::path file = root / "class" / "tty" / std::string(portName) / "device" / "latency_timer";
  std::error_code ec;
  // Checked first because the ofstream would otherwise create the file; when the attribute is
  // missing, the result is false.
  if (!fs::is_regular_file(file, ec)) return false;
  std::ofstream out(file, std::ios::out | std::ios::trunc);
  if (!out) return false;
  out << milliseconds << '\n';
  out.flush();
  // True only when both the write and the flush left the stream in a good state.
  return bool(out);
}

}  // namespace reader
