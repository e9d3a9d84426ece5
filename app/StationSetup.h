// How the program starts its window: what only the installed program does (read the
// configuration files, say when nothing is configured, run as a practice station).
#pragma once

namespace app {

// The defaults are the window as tests build it: configured by the environment alone.
struct StationSetup {
  // Reads brikkesjekk.conf from the configuration folders under the environment.
  bool readConfigFiles = false;
  // Says once, after the window is shown, when no service address is configured at all.
  bool tellWhenNothingConfigured = false;
  // A practice station against the simulators: marked as such in its caption and window.
  bool practice = false;
};

}  // namespace app
