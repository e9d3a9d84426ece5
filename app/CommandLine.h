// Command line: the few options the station takes before any window exists (--version, --help,
// --ovingsmodus),
// as a pure function so that the answers are tested as a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the program does with its arguments: either start the window (no `exitCode`), or write
// `out` to standard output and `err` to standard error and end with `exitCode`.
struct CommandLineAnswer {
  std::optional<int> exitCode;
  std::string out;
  std::string err;
  // --ovingsmodus: the window starts as a practice station against the simulators.
  bool practice = false;
};

// "brikkesjekk 2024.1": the program name and the project's version.
std::string versionText();
// The short Norwegian usage, naming the environment variables the station reads (UTF-8).
std::string usageText();

// Reads the arguments after the program name. Qt's own options (e.g. "-platform offscreen",
// "-style fusion") are left for the application object; anything else unknown is a usage error.
CommandLineAnswer readCommandLine(const std::vector<std::string>& arguments);

}  // namespace app
