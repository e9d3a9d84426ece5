// brikkesjekk-servicesim: the simulated remote hosts as a program for the demo. Prints the three
// base addresses and the CA file, then serves until it is killed.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ServiceSimulator.h"

namespace {

void usage() {
  std::cerr << "usage: brikkesjekk-servicesim [--data FILE] [--event-port N] [--service-port N]\n"
               "                              [--journal-port N] [--ca-file FILE] [--wrap-lists]\n"
               "Ports default to ephemeral ones; the CA certificate goes to a temporary file\n"
               "unless --ca-file is given.\n";
}

}  // namespace

int main(int argc, char** argv) {
  servicesim::ServiceSimulator::Options options;
  // The default fixture path comes from a build-time definition; --data replaces it.
  options.fixtureFile = BRIKKESJEKK_SERVICESIM_DEFAULT_DATA;
  bool wrap = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the option's value and advances i past it; an option given last without its value
    // prints the usage and exits with status 2.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    // Options are read in order, so a repeated option's last value wins.
    if (arg == "--data") options.fixtureFile = next();
    else if (arg == "--event-port") options.eventPort = std::atoi(next().c_str());
    else if (arg == "--service-port") options.servicePort = std::atoi(next().c_str());
    else if (arg == "--journal-port") options.journalPort = std::atoi(next().c_str());
    else if (arg == "--ca-file") options.caFile = next();
    else if (arg == "--wrap-lists") wrap = true;
    else {
      // Any unrecognised argument stops the program with status 2 before anything is started.
      usage();
      return 2;
    }
  }

  // Block the stop signals before the server threads start, so that only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Threads created after this inherit the blocked mask, so none of them is interrupted by these
  // signals and sigwait below receives them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    servicesim::ServiceSimulator simulator(options);
    // Wrapping is switched on after construction, through the simulator's setter.
    if (wrap) simulator.setWrapLists(true);
    // std::endl flushes, so a process reading this output receives all four lines at once.
    std::cout << "BRIKKESJEKK_EVENT_URL=" << simulator.eventUrl() << "\n"
              << "BRIKKESJEKK_SERVICE_URL=" << simulator.serviceUrl() << "\n"
              << "BRIKKESJEKK_JOURNAL_URL=" << simulator.journalUrl() << "\n"
              << "BRIKKESJEKK_CA_FILE=" << simulator.caFile().string() << std::endl;
    int received = 0;
    // Waits until one of the three signals arrives; leaving the try block then destroys the
    // simulator before main returns 0.
    sigwait(&signals, &received);
  } catch (const std::exception& e) {
    // Any exception from construction or from the URL and file queries is printed, and the program
    // exits with status 1.
    std::cerr << "brikkesjekk-servicesim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
