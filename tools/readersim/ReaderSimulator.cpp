// A simulated chip reader on a pseudo-terminal.
#include "tools/readersim/ReaderSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace readersim {

namespace fs = std::filesystem;

namespace {
void writeFile(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::trunc);
  out << text;
}

// Maps the termios speed constants to baud numbers. Any other speed, B0 included, reads as 0.
unsigned baudOf(speed_t s) {
  switch (s) {
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
  }
}
}  // namespace

// The wake pipe is non-blocking so that run() can drain it until it is empty. The pseudo-terminal
// opens before the thread starts, so the thread's first look at master_ finds it.
ReaderSimulator::ReaderSimulator() {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  openPty();
  thread_ = std::thread([this] { run(); });
}

ReaderSimulator::~ReaderSimulator() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // This byte wakes run() from poll at once instead of after its 200 ms timeout. The join comes
  // before closePty(), so the thread never polls a closed descriptor.
  const char c = 'x';
  [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
  thread_.join();
  closePty();
  removeTree();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void ReaderSimulator::openPty() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) throw std::system_error(errno, std::generic_category(), "posix_openpt");
  // Each failure after posix_openpt closes the master before throwing, leaving the members as they
  // were.
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ::close(master);
    throw std::system_error(errno, std::generic_category(), "grantpt/unlockpt");
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    throw std::system_error(errno, std::generic_category(), "ptsname");
  }
  // Holding the slave open keeps the master readable while the station has the port closed, and
  // raw mode keeps the bytes unchanged in both directions before the station configures it.
  const int keeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keeper < 0) {
    ::close(master);
    throw std::system_error(errno, std::generic_category(), "open slave");
  }
  termios t{};
  ::tcgetattr(keeper, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(keeper, TCSANOW, &t);
  // The members are set together under the lock, only after every step has succeeded. So plugged()
  // and run() never see a half-opened terminal.
  std::lock_guard lock(mutex_);
  master_ = master;
  slaveKeeper_ = keeper;
  slavePath_ = name;
}

void ReaderSimulator::closePty() {
  std::lock_guard lock(mutex_);
  if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
  if (master_ >= 0) ::close(master_);
  slaveKeeper_ = -1;
  master_ = -1;
}

std::string ReaderSimulator::slavePath() const {
  std::lock_guard lock(mutex_);
  return slavePath_;
}

std::optional<ReaderSimulator::LineState> ReaderSimulator::lineState() const {
  std::lock_guard lock(mutex_);
  // Reads the settings last applied to the slave side through the descriptor kept open here. There
  // is no value while the reader is unplugged.
  if (slaveKeeper_ < 0) return std::nullopt;
  termios t{};
  if (::tcgetattr(slaveKeeper_, &t) != 0) return std::nullopt;
  LineState s;
  s.baudRate = baudOf(::cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
  }
  s.parity = (t.c_cflag & PARENB) != 0;
  s.twoStopBits = (t.c_cflag & CSTOPB) != 0;
  s.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
  // Either XON/XOFF direction counts as software flow control.
  s.softwareFlow = (t.c_iflag & (IXON | IXOFF)) != 0;
  return s;
}

void ReaderSimulator::presentAsUsb(const fs::path& sysfsRoot, const fs::path& devRoot, const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    sysfsRoot_ = sysfsRoot;
    devRoot_ = devRoot;
    name_ = name;
  }
  writeTree();
}

fs::path ReaderSimulator::latencyTimerFile() const {
  std::lock_guard lock(mutex_);
  // An empty name means the tree was never presented, so the path is empty. For ttyUSB0 it is
  // <sysfs>/devices/usb1/1-ttyUSB0/1-ttyUSB0:1.0/ttyUSB0/latency_timer, the file writeTree()
  // creates.
  if (name_.empty()) return {};
  return sysfsRoot_ / "devices" / "usb1" / ("1-" + name_) / ("1-" + name_ + ":1.0") / name_ / "latency_timer";
}

// Copies the fields under the lock and does the file work without it, so file operations never
// hold up the reading thread.
void ReaderSimulator::writeTree() {
  fs::path sysfs, dev;
  std::string name, slave;
  {
    std::lock_guard lock(mutex_);
    if (name_.empty()) return;
    sysfs = sysfsRoot_;
    dev = devRoot_;
    name = name_;
    slave = slavePath_;
  }
  const fs::path usb = sysfs / "devices" / "usb1" / ("1-" + name);
  const fs::path tty = usb / ("1-" + name + ":1.0") / name;
  fs::create_directories(tty);
  writeFile(usb / "idVendor", "0403\n");
  writeFile(usb / "idProduct", "6001\n");
  writeFile(usb / "serial", "RSIM" + name + "\n");
  writeFile(tty / "latency_timer", "16\n");
  const fs::path classEntry = sysfs / "class" / "tty" / name;
  fs::create_directories(classEntry);
  std::error_code ec;
  // Old links are removed first because creating a symlink throws when the name already exists.
  // plug() rewrites the tree with a possibly new slave path.
  fs::remove(classEntry / "device", ec);
  fs::create_directory_symlink(fs::absolute(tty), classEntry / "device");
  fs::create_directories(dev);
  fs::remove(dev / name, ec);
  fs::create_symlink(slave, dev / name);
}

void ReaderSimulator::removeTree() {
  fs::path sysfs, dev;
  std::string name;
  {
    std::lock_guard lock(mutex_);
    if (name_.empty()) return;
    sysfs = sysfsRoot_;
    dev = devRoot_;
    name = name_;
  }
  // Errors are ignored, so removing a tree that is already gone does nothing. This happens, for
  // example, on a second unplug or in the destructor after an unplug.
  std::error_code ec;
  fs::remove_all(sysfs / "class" / "tty" / name, ec);
  fs::remove_all(sysfs / "devices" / "usb1" / ("1-" + name), ec);
  fs::remove(dev / name, ec);
}

void ReaderSimulator::unplug() {
  removeTree();
  std::unique_lock lock(mutex_);
  if (master_ < 0) return;
  // The reading thread closes the pseudo-terminal itself, so that it never polls a closed one.
  pendingClose_ = true;
  const char c = 'u';
  [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
  // The 'u' byte breaks run() out of poll. The wait releases the lock until run() has closed both
  // descriptors and cleared the flag, so plugged() is false when this returns.
  changed_.wait(lock, [this] { return !pendingClose_; });
}

void ReaderSimulator::plug() {
  {
    std::lock_guard lock(mutex_);
    if (master_ >= 0) return;
  }
  // A new pseudo-terminal may get a different slave path. The wake byte makes run() poll the new
  // master, and writeTree() points the dev link at the new slave.
  openPty();
  const char c = 'p';
  [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
  writeTree();
}

bool ReaderSimulator::plugged() const {
  std::lock_guard lock(mutex_);
  return master_ >= 0;
}

void ReaderSimulator::run() {
  for (;;) {
    int fd;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      // A pending close is carried out here, between polls, so the poll below never gets a closed
      // descriptor. notify_all then releases unplug().
      if (pendingClose_) {
        if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
        if (master_ >= 0) ::close(master_);
        slaveKeeper_ = master_ = -1;
        pendingClose_ = false;
        changed_.notify_all();
      }
      fd = master_;
    }
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    // With no terminal, only the wake pipe is polled. The 200 ms timeout lets the loop recheck
    // stop_ and pendingClose_ even without a wake byte.
    const int n = ::poll(fds, fd >= 0 ? 2 : 1, 200);
    if (n <= 0) continue;
    if (fds[0].revents & POLLIN) {
      char buf[64];
      // Drains every wake byte, then loops back to read the shared state afresh.
      while (::read(wake_[0], buf, sizeof buf) > 0) {
      }
      continue;
    }
    if (fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      unsigned char buf[4096];
      const ssize_t got = ::read(fd, buf, sizeof buf);
      if (got <= 0) {
        // No slave side at all; wait for the next wake-up instead of spinning.
        ::poll(fds, 1, 20);
        continue;
      }
      // All bytes from one read share one timestamp. Each byte is recorded before handleByte()
      // sees it, and waiters are woken once more after the whole read.
      const auto now = std::chrono::steady_clock::now();
      for (ssize_t i = 0; i < got; ++i) {
        {
          std::lock_guard lock(mutex_);
          received_.push_back({buf[i], now});
        }
        handleByte(buf[i]);
      }
      changed_.notify_all();
    }
  }
}

// Collects bytes until a carriage return. On it, the text after the last "/CD" becomes the code
// and is answered: "X/CD42\r" sets code "42" and replies "\x02IECU\tC42\tV2.1\x03\r\n". A line
// without "/CD" is dropped, and bytes past 256 are ignored until the next carriage return.
void ReaderSimulator::handleByte(unsigned char byte) {
  std::string reply;
  {
    std::lock_guard lock(mutex_);
    if (byte == '\r') {
      const std::size_t p = command_.rfind("/CD");
      if (p != std::string::npos) {
        code_ = command_.substr(p + 3);
        ++commands_;
        reply = infoPacket(code_);
      }
      command_.clear();
    } else if (command_.size() < 256) {
      command_ += char(byte);
    }
  }
  // writeMaster() takes the mutex itself, so the reply is written only after the scope above has
  // released it.
  if (!reply.empty()) writeMaster(reply);
  changed_.notify_all();
}

// Holds the lock during the write, so the terminal cannot be closed under it. It loops over
// partial writes and retries after EINTR. Any other failure or a zero result ends the write, and
// nothing is written while the reader is unplugged.
void ReaderSimulator::writeMaster(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  if (master_ < 0) return;
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(std::size_t(n));
  }
}

// The voltage is padded to three digits, so 95 gives V095. Chip 4123451 with voltage 300 gives
// "\x02N4123451\tS4123451\tV300\tE0\x03\r\n".
std::string ReaderSimulator::chipPacket(std::string_view chipNumber, std::string_view realNumber, int voltage) {
  char volt[16];
  std::snprintf(volt, sizeof volt, "%03d", voltage);
  std::string p = "\x02";
  p += "N";
  p += chipNumber;
  p += "\tS";
  p += realNumber;
  p += "\tV";
  p += volt;
  p += "\tE0\x03\r\n";
  return p;
}

// Uses the same framing as the chip packet: STX, tab-separated fields, ETX, then CR LF. The code
// comes from the last "/CD" command and is empty before one arrives.
std::string ReaderSimulator::infoPacket(std::string_view code) {
  std::string p = "\x02IECU\tC";
  p += code;
  p += "\tV2.1\x03\r\n";
  return p;
}

void ReaderSimulator::sendChip(std::string_view chipNumber, std::string_view realNumber, int voltage) {
  writeMaster(chipPacket(chipNumber, realNumber, voltage));
}

void ReaderSimulator::sendInfo() { writeMaster(infoPacket(code())); }

void ReaderSimulator::sendRaw(std::string_view bytes) { writeMaster(bytes); }

std::string ReaderSimulator::code() const {
  std::lock_guard lock(mutex_);
  return code_;
}

std::vector<ReceivedByte> ReaderSimulator::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::string ReaderSimulator::receivedText() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const ReceivedByte& b : received_) text += char(b.byte);
  return text;
}

void ReaderSimulator::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

bool ReaderSimulator::waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

bool ReaderSimulator::waitForCommands(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return commands_ >= count; });
}

std::size_t ReaderSimulator::commandsAnswered() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::optional<std::string> ReaderSimulator::command(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::string verb;
  in >> verb;
  // A blank line gives an empty reply, which the panel's main does not print. "quit" and "exit"
  // give no reply at all, which ends the input loop there.
  if (verb.empty()) return std::string();
  if (verb == "quit" || verb == "exit") return std::nullopt;
  if (verb == "chip") {
    std::string chip, real;
    // Missing trailing words keep their defaults: "chip 4123451" sends real number 4123451 with
    // voltage 300.
    int voltage = 300;
    in >> chip >> real >> voltage;
    if (chip.empty()) return std::string("usage: chip <chip number> [<real number> [<voltage>]]");
    if (real.empty()) real = chip;
    sendChip(chip, real, voltage);
    return "sent chip " + chip + " real " + real + " voltage " + std::to_string(voltage);
  }
  if (verb == "info") {
    sendInfo();
    return "sent info code " + code();
  }
  if (verb == "raw") {
    std::string rest;
    std::getline(in, rest);
    // Drops only the single space after the verb and keeps any further spaces as data. "ab\x02cd"
    // yields the five bytes a, b, 0x02, c, d.
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    // \xNN escapes let a line carry the framing bytes.
    std::string bytes;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '\\' && i + 3 < rest.size() && rest[i + 1] == 'x') {
        bytes += char(std::strtol(rest.substr(i + 2, 2).c_str(), nullptr, 16));
        i += 3;
      } else {
        bytes += rest[i];
      }
    }
    sendRaw(bytes);
    return "sent " + std::to_string(bytes.size()) + " bytes";
  }
  if (verb == "unplug") {
    unplug();
    return std::string("unplugged");
  }
  if (verb == "plug") {
    plug();
    return "plugged in at " + slavePath();
  }
  if (verb == "received") {
    std::string shown;
    // Printable ASCII is shown as it is, and every other byte as \xNN in upper-case hex; a
    // carriage return appears as \x0D.
    for (unsigned char c : receivedText()) {
      if (c >= 0x20 && c < 0x7F) {
        shown += char(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += hex;
      }
    }
    return shown;
  }
  return std::string(
      "commands: chip <chip> [<real> [<voltage>]] | info | raw <text with \\xNN> | unplug | plug | "
      "received | quit");
}

}  // namespace readersim
