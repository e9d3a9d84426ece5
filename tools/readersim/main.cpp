// brikkesjekk-readersim: a simulated chip reader for the demo, driven by line commands on stdin.
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <thread>

#include "tools/readersim/DemoDeviceTree.h"
#include "tools/readersim/ReaderSimulator.h"

namespace {
constexpr const char* kUsage =
    "usage: brikkesjekk-readersim [--sysfs-root DIR] [--dev-root DIR] [--name NAME] [--plain]\n"
    "  Presents a pseudo-terminal as a USB reader (product 6001) under a device tree.\n"
    "  Without roots, fresh ones are made in the temporary folder and removed at exit.\n"
    "  --plain: no device tree; print only the pseudo-terminal's path.\n"
    "  Reads commands from stdin: chip <chip> [<real> [<voltage>]], info, raw, unplug,\n"
    "  plug, received, quit. Runs on after the end of stdin until SIGINT or SIGTERM.\n";
}  // namespace

int main(int argc, char** argv) {
  readersim::DemoDeviceTree tree;
  if (const auto status = tree.parse(argc, argv, true, kUsage)) return *status;

  // Signals are taken by sigwait below, in the main thread only.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  readersim::ReaderSimulator sim;
  tree.present(sim);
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
  tree.removeOwnRoots();
  std::cout.flush();
  std::_Exit(0);
}
