// The configuration file brikkesjekk.conf: its lines read into the values the station uses, with
// the environment winning over the files, and every value checked as the environment's are.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ConfigCheck.h"

namespace app {

// Every key the file may set: the variables the station reads, nothing else (no password is
// configurable, so none can end up on disk).
inline constexpr const char* kConfigKeys[] = {
    "BRIKKESJEKK_EVENT_URL",  "BRIKKESJEKK_SERVICE_URL", "BRIKKESJEKK_JOURNAL_URL",
    "BRIKKESJEKK_CA_FILE",    "BRIKKESJEKK_SYSFS_ROOT",  "BRIKKESJEKK_DEV_ROOT",
    "BRIKKESJEKK_LOG_DIR",    "BRIKKESJEKK_DATA_DIR",    "BRIKKESJEKK_SOUND",
    "BRIKKESJEKK_RUNNER_SCREEN"};

// A file is read only up to this size; a larger one is refused whole.
inline constexpr std::size_t kConfigFileLimit = 64 * 1024;

// One configuration file as found on disk.
struct ConfigSource {
  std::string path;                // as shown to the operator (UTF-8)
  std::optional<std::string> text;  // its bytes; nothing when it exists but cannot be read
};

// Where a value came from: the environment (empty `path`) or a file and its line.
struct ConfigSetting {
  std::string value;  // UTF-8
  std::string path;
  int line = 0;
};

struct Configuration {
  // The value in force for each key that has a non-empty one.
  std::map<std::string, ConfigSetting> settings;
  // Lines of the files that set nothing: unknown keys, lines without "=", text that is not UTF-8,
  // files that cannot be read.
  std::vector<ConfigProblem> problems;
  // The files read, lowest precedence first.
  std::vector<std::string> files;
};

// Reads `files`, lowest precedence first (a later file's value replaces an earlier one's, and a
// later line the same file's earlier line), then takes every key the environment sets to a
// non-empty value from the environment. Lines are KEY=value; blanks around the key and the value
// and one pair of quotes around the value are dropped; "#" starts a comment line; a leading
// UTF-8 byte order mark and CR LF line ends are allowed. An empty value sets nothing.
Configuration readConfiguration(const std::vector<ConfigSource>& files, const EnvironmentLookup& environment);

// The file problems of `configuration` and checkConfiguration's problems for its values, those of
// a value from a file naming that file and line: the environment's first, then each file's in the
// order of its lines.
std::vector<ConfigProblem> checkConfiguration(const Configuration& configuration);

// The problems as the operator reads them (Windows-1252): the environment's lines, then under each
// file's path its lines as "linje N: ...".
std::string problemsText(const std::vector<ConfigProblem>& problems);

// The user's file ($XDG_CONFIG_HOME, else ~/.config) and the system's files ($XDG_CONFIG_DIRS,
// else /etc/xdg), each .../brikkesjekk/brikkesjekk.conf, most important first.
std::vector<std::string> configFilePaths();

// The files of configFilePaths() that exist, read, lowest precedence first.
std::vector<ConfigSource> readConfigFiles();

}  // namespace app
