// The command line and device tree shared by the demo's reader programs.
#include "tools/readersim/DemoDeviceTree.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace fs = std::filesystem;

namespace readersim {

namespace {

// mkdtemp replaces the trailing XXXXXX in place, creating a fresh directory under the temporary
// folder. If it fails, the process exits with status 1.
fs::path makeTempDir(const char* tag) {
  std::string pattern = (fs::temp_directory_path() / (std::string("brikkesjekk-") + tag + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

}  // namespace

std::optional<int> DemoDeviceTree::parse(int argc, char** argv, bool allowPlain, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--sysfs-root" || arg == "--dev-root" || arg == "--name";
    // A value option given as the last argument is a usage error, with status 2.
    if (takesValue && i + 1 >= argc) {
      std::cerr << usage;
      return 2;
    }
    if (arg == "--sysfs-root") sysfs_ = argv[++i];
    else if (arg == "--dev-root") dev_ = argv[++i];
    else if (arg == "--name") name_ = argv[++i];
    else if (allowPlain && arg == "--plain") plain_ = true;
    else {
      std::cerr << usage;
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  return std::nullopt;
}

void DemoDeviceTree::present(ReaderSimulator& sim) {
  if (plain_) return;
  // A root counts as its own only when none was given. So removeOwnRoots() never deletes a
  // directory passed on the command line.
  ownSysfs_ = sysfs_.empty();
  ownDev_ = dev_.empty();
  if (ownSysfs_) sysfs_ = makeTempDir("sysfs");
  if (ownDev_) dev_ = makeTempDir("dev");
  sim.presentAsUsb(sysfs_, dev_, name_);
  std::cout << "BRIKKESJEKK_SYSFS_ROOT=" << sysfs_.string() << "\n"
            << "BRIKKESJEKK_DEV_ROOT=" << dev_.string() << "\n"
            << "port " << name_ << "\n";
}

void DemoDeviceTree::removeOwnRoots() {
  std::error_code ec;
  // Errors go into `ec` and are ignored, so the removal never throws at exit.
  if (ownSysfs_) fs::remove_all(sysfs_, ec);
  if (ownDev_) fs::remove_all(dev_, ec);
}

}  // namespace readersim
