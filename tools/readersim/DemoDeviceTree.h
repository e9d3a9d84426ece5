// The command line and device tree shared by the demo's reader programs: where the simulated
// reader is presented, and the temporary roots made for it when none are given.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/readersim/ReaderSimulator.h"

namespace readersim {

class DemoDeviceTree {
 public:
  // Reads --sysfs-root DIR, --dev-root DIR, --name NAME and, where `allowPlain`, --plain. On
  // --help, -h or anything else it prints `usage` on standard error and returns the exit status
  // (0 for help, 2 otherwise); nothing when the program goes on.
  std::optional<int> parse(int argc, char** argv, bool allowPlain, const char* usage);

  // Makes the roots not given in the temporary folder, presents `sim` under them as a USB reader
  // and prints the lines the demo script reads: both roots and the port name. Nothing for --plain.
  void present(ReaderSimulator& sim);

  // Removes the roots this made; the simulator must be unplugged first.
  void removeOwnRoots();

  bool plain() const { return plain_; }

 private:
  std::filesystem::path sysfs_;
  std::filesystem::path dev_;
  std::string name_ = "ttyUSB0";
  bool plain_ = false;
  bool ownSysfs_ = false;
  bool ownDev_ = false;
};

}  // namespace readersim
