// The start-up check of the station's environment variables: what is wrong, one line each.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One variable whose value the station cannot use; it then runs as if the variable were unset.
struct ConfigProblem {
  std::string variable;  // e.g. "BRIKKESJEKK_CA_FILE"
  // Windows-1252, at most kConfigLineLength characters: NAME="value" and what is wrong; a long
  // value is cut, ending in "...".
  std::string line;
  // The configuration file the value or line is in (Windows-1252, like `line`) and the line's
  // number; empty for the environment, and 0 for a problem of the whole file.
  std::string file;
  int fileLine = 0;
};

inline constexpr std::size_t kConfigLineLength = 100;

// Every variable the check reads, in the order its problems are listed.
inline constexpr const char* kCheckedVariables[] = {
    "BRIKKESJEKK_EVENT_URL",  "BRIKKESJEKK_SERVICE_URL", "BRIKKESJEKK_JOURNAL_URL",
    "BRIKKESJEKK_CA_FILE",    "BRIKKESJEKK_SYSFS_ROOT",  "BRIKKESJEKK_DEV_ROOT",
    "BRIKKESJEKK_RUNNER_SCREEN"};

// The value of a variable (UTF-8, as the environment holds it), or nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Checks each set, non-empty variable: every *_URL is http or https with a host and, when one is
// given, a port from 1 to 65535; BRIKKESJEKK_CA_FILE is a readable PEM file holding at least one
// certificate; BRIKKESJEKK_SYSFS_ROOT and BRIKKESJEKK_DEV_ROOT are folders;
// BRIKKESJEKK_RUNNER_SCREEN is a screen number. Nothing when all is well. Reads the named files
// and folders, changes nothing.
std::vector<ConfigProblem> checkConfiguration(const EnvironmentLookup& lookup);

// The screen number of BRIKKESJEKK_RUNNER_SCREEN (0 the first screen, 1 the second), or nothing
// when the text is not one: decimal digits only, at most kMaxRunnerScreen.
inline constexpr int kMaxRunnerScreen = 9;
std::optional<int> runnerScreenNumber(std::string_view text);

// The process environment as a lookup.
std::optional<std::string> processEnvironment(std::string_view name);

}  // namespace app
