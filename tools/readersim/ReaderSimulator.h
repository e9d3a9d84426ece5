// A simulated chip reader on a pseudo-terminal, optionally presented as a USB device (product 6001).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace readersim {

// One byte the simulator received from the station, with its arrival time.
struct ReceivedByte {
  unsigned char byte;
  std::chrono::steady_clock::time_point at;
};

// Answers every "/CD" + code + CR with a reader info packet carrying the code and sends chip
// packets on demand. A background thread reads the pseudo-terminal; all public members are safe
// to call from any thread.
class ReaderSimulator {
 public:
  ReaderSimulator();
  ~ReaderSimulator();
  ReaderSimulator(const ReaderSimulator&) = delete;
  ReaderSimulator& operator=(const ReaderSimulator&) = delete;

  // The pseudo-terminal's slave device path (changes after unplug and plug).
  std::string slavePath() const;

  // Presents the reader as a USB device under a fake device tree: <sysfs>/class/tty/<name> whose
  // device link leads into a USB device directory with idVendor 0403, idProduct 6001 and a
  // writable latency_timer, and <dev>/<name> a symlink to the slave.
  void presentAsUsb(const std::filesystem::path& sysfsRoot, const std::filesystem::path& devRoot,
                    const std::string& name);
  // The adapter's latency_timer file of the fake tree (empty before presentAsUsb).
  std::filesystem::path latencyTimerFile() const;

  // Unplug: removes the tree entry and the device node, and closes the pseudo-terminal.
  void unplug();
  // Plug back in: a fresh pseudo-terminal, and the tree entry and node again.
  void plug();
  bool plugged() const;

  // Sends STX N<chip> TAB S<real> TAB V<voltage, 3 digits> ... ETX CR LF.
  void sendChip(std::string_view chipNumber, std::string_view realNumber, int voltage);
  // Sends a reader info packet with the current code.
  void sendInfo();
  // Sends raw bytes as they are.
  void sendRaw(std::string_view bytes);

  // The code last set by a command ("250" at start).
  std::string code() const;
  std::vector<ReceivedByte> received() const;
  std::string receivedText() const;
  void clearReceived();
  // Waits until at least `count` bytes have been received in all; false on time-out.
  bool waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;
  // Waits until `count` commands have been answered; false on time-out.
  bool waitForCommands(std::size_t count, std::chrono::milliseconds timeout) const;
  std::size_t commandsAnswered() const;

  // The line settings in force on the pseudo-terminal (set by whoever opened it last).
  struct LineState {
    unsigned baudRate = 0;
    int dataBits = 0;
    bool parity = false;
    bool twoStopBits = false;
    bool hardwareFlow = false;
    bool softwareFlow = false;
  };
  std::optional<LineState> lineState() const;

  static std::string chipPacket(std::string_view chipNumber, std::string_view realNumber, int voltage);
  static std::string infoPacket(std::string_view code);

  // Runs line commands (chip <chip> <real> <voltage> | info | raw <text> | unplug | plug | received
  // | help); returns the reply line, or nothing for "quit".
  std::optional<std::string> command(std::string_view line);

 private:
  void openPty();
  void closePty();
  void writeTree();
  void removeTree();
  void run();
  void handleByte(unsigned char byte);
  void writeMaster(std::string_view bytes);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int master_ = -1;
  bool pendingClose_ = false;
  int slaveKeeper_ = -1;  // keeps the slave side alive while the station has it closed
  std::string slavePath_;
  int wake_[2] = {-1, -1};
  bool stop_ = false;
  std::thread thread_;

  std::string code_ = "250";
  std::string command_;
  bool inCommand_ = false;
  std::size_t commands_ = 0;
  std::vector<ReceivedByte> received_;

  std::filesystem::path sysfsRoot_;
  std::filesystem::path devRoot_;
  std::string name_;
};

}  // namespace readersim
