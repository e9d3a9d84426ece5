// brikkesjekk-readersim: a simulated chip reader for the demo, driven by line commands on stdin.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "tools/readersim/ReaderSimulator.h"

namespace fs = std::filesystem;

namespace {
void usage() {
  std::cerr << "usage: brikkesjekk-readersim [--sysfs-root DIR] [--dev-root DIR] [--name NAME] [--plain]\n"
               "  Presents a pseudo-terminal as a USB reader (product 6001) under a device tree.\n"
               "  Without roots, fresh ones are made in the temporary folder and removed at exit.\n"
               "  --plain: no device tree; print only the pseudo-terminal's path.\n"
               "  Reads commands from stdin: chip <chip> [<real> [<voltage>]], info, raw, unplug,\n"
               "  plug, received, quit. Runs on after the end of stdin until SIGINT or SIGTERM.\n";
}

fs::path makeTempDir(const char* tag) {
  std::string pattern = (fs::temp_directory_path() / (std::string("brikkesjekk-") + tag + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}
}  // namespace

int main(int argc, char** argv) {
  fs::path sysfs, dev;
  std::string name = "ttyUSB0";
  bool plain = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--sysfs-root") sysfs = value();
    else if (arg == "--dev-root") dev = value();
    else if (arg == "--name") name = value();
    else if (arg == "--plain") plain = true;
    else {
      usage();
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }

  // Signals are taken by sigwait below, in the main thread only.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  const bool ownSysfs = !plain && sysfs.empty();
  const bool ownDev = !plain && dev.empty();
  if (ownSysfs) sysfs = makeTempDir("sysfs");
  if (ownDev) dev = makeTempDir("dev");

  readersim::ReaderSimulator sim;
  if (!plain) {
    sim.presentAsUsb(sysfs, dev, name);
    std::cout << "BRIKKESJEKK_SYSFS_ROOT=" << sysfs.string() << "\n"
              << "BRIKKESJEKK_DEV_ROOT=" << dev.string() << "\n"
              << "port " << name << "\n";
  }
  std::cout << "slave " << sim.slavePath() << std::endl;

  std::thread input([&sim] {
    std::string line;
    while (std::getline(std::cin, line)) {
      const auto reply = sim.command(line);
      if (!reply) break;
      if (!reply->empty()) std::cout << *reply << std::endl;
    }
    if (std::cin.eof()) return;  // end of input: keep serving until a signal
    ::kill(::getpid(), SIGTERM);
  });
  input.detach();

  int sig = 0;
  sigwait(&signals, &sig);
  // The input thread may still be blocked reading stdin, so the simulator is not destroyed under
  // it: the tree entries are removed here and the process ends, closing the pseudo-terminal.
  sim.unplug();
  std::error_code ec;
  if (ownSysfs) fs::remove_all(sysfs, ec);
  if (ownDev) fs::remove_all(dev, ec);
  std::cout.flush();
  std::_Exit(0);
}
