// The configuration file brikkesjekk.conf: reading its lines, and where it is looked for.
#include "app/ConfigFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "formats/Cp1252.h"

namespace app {

namespace {

using formats::W;

// Case-sensitive: "brikkesjekk_sound" is an unknown key.
bool isKnownKey(std::string_view key) {
  return std::any_of(std::begin(kConfigKeys), std::end(kConfigKeys),
                     [&](const char* known) { return key == known; });
}

// Strips only spaces and tabs; readFile removes a CR before calling this.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Well-formed UTF-8 without overlong forms, surrogates or code points past U+10FFFF.
bool isUtf8(std::string_view text) {
  // Lead bytes C0, C1 and F5 to FF are refused outright, so only the 3- and 4-byte forms need
  // range checks. Example: "ø" is C3 B8, so cp = 0x03 << 6 | 0x38 = 0xF8; E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (c < 0x80) length = 1, cp = c;
    else if (c >= 0xC2 && c <= 0xDF) length = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, cp = c & 0x07;
    else return false;
    // A sequence cut off by the end of the line is refused.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

// Text from the file shown inside a problem line: the station's letters, on one line, cut.
std::string shown(std::string_view utf8, std::size_t room) {
  // `room` counts characters after conversion to Windows-1252; with room 60, a 70-character key
  // becomes its first 57 characters plus "...".
  std::string text = formats::utf8ToCp1252(utf8);
  std::replace(text.begin(), text.end(), '\t', ' ');
  if (text.size() > room) text = text.substr(0, room - 3) + "...";
  return text;
}

void readFile(const ConfigSource& file, std::map<std::string, ConfigSetting>& settings,
              std::vector<ConfigProblem>& problems) {
  if (!file.text) {
    problems.push_back({{}, W("Filen kan ikke leses"), formats::utf8ToCp1252(file.path), 0});
    return;
  }
  // readConfigFiles reads at most kConfigFileLimit + 1 bytes, so a longer file arrives here as
  // exactly one byte too many.
  if (file.text->size() > kConfigFileLimit) {
    problems.push_back({{}, W("Filen er for stor (over 64 kB) og er ikke lest"), formats::utf8ToCp1252(file.path), 0});
    return;
  }
  std::string_view rest = *file.text;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  // Counts every physical line, blank and comment lines too, so the numbers match those in an
  // editor.
  int number = 0;
  while (!rest.empty()) {
    ++number;
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without "\n" is still read; a final "\n" ends the loop without an extra empty
    // line.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trimmed(line);
    // "#" starts a comment only at the front: in "KEY=a # b" the value is "a # b".
    if (line.empty() || line.front() == '#') continue;
    const std::string path = formats::utf8ToCp1252(file.path);
    if (!isUtf8(line)) {
      problems.push_back({{}, W("Linjen er ikke UTF-8-tekst"), path, number});
      continue;
    }
    // Splits at the first "=", so a value may itself hold "=".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      problems.push_back({{}, W("Linjen mangler «=»: «") + shown(line, 60) + W("»"), path, number});
      continue;
    }
    const std::string_view key = trimmed(line.substr(0, equals));
    std::string_view value = trimmed(line.substr(equals + 1));
    if (!isKnownKey(key)) {
      problems.push_back({{}, W("Ukjent nøkkel «") + shown(key, 60) + W("»"), path, number});
      continue;
    }
    // Drops one matching pair only: "\"a b\"" gives a b, while "'x\"" and a lone quote stay as
    // written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    // An empty value, or "" in quotes, sets nothing, so a value from an earlier file stays in
    // force.
    if (value.empty()) continue;
    // A later line or file overwrites the key; the path is kept in UTF-8 and converted only when a
    // problem is reported.
    settings[std::string(key)] = ConfigSetting{std::string(value), file.path, number};
  }
}

// An empty variable counts as unset and gives the fallback.
std::string environmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

// The environment is applied after every file, so it wins over all of them.
Configuration readConfiguration(const std::vector<ConfigSource>& files, const EnvironmentLookup& environment) {
  Configuration configuration;
  for (const ConfigSource& file : files) {
    // Unreadable files are listed too, so the sort in checkConfiguration can place their problems.
    configuration.files.push_back(file.path);
    readFile(file, configuration.settings, configuration.problems);
  }
  for (const char* key : kConfigKeys) {
    std::optional<std::string> value = environment(key);
    if (value && !value->empty()) configuration.settings[key] = ConfigSetting{std::move(*value), {}, 0};
  }
  return configuration;
}

// Values are checked through the lookup form; keys outside kCheckedVariables, such as
// BRIKKESJEKK_SOUND, pass unchecked.
std::vector<ConfigProblem> checkConfiguration(const Configuration& configuration) {
  std::vector<ConfigProblem> problems = configuration.problems;
  const auto& settings = configuration.settings;
  for (ConfigProblem& problem : checkConfiguration([&](std::string_view name) -> std::optional<std::string> {
         const auto it = settings.find(std::string(name));
         if (it == settings.end()) return std::nullopt;
         return it->second.value;
       })) {
    // Cannot throw: the check reports only variables whose non-empty value it found in `settings`.
    const ConfigSetting& setting = settings.at(problem.variable);
    if (!setting.path.empty()) {
      problem.file = formats::utf8ToCp1252(setting.path);
      problem.fileLine = setting.line;
    }
    problems.push_back(std::move(problem));
  }
  // Files in the order they were read; the environment's problems keep the variables' order.
  const auto rank = [&](const ConfigProblem& problem) {
    if (problem.file.empty()) return std::pair<std::size_t, int>(0, 0);
    std::size_t index = 0;
    while (index < configuration.files.size() && formats::utf8ToCp1252(configuration.files[index]) != problem.file) ++index;
    return std::pair<std::size_t, int>(index + 1, problem.fileLine);
  };
  std::stable_sort(problems.begin(), problems.end(),
                   [&](const ConfigProblem& a, const ConfigProblem& b) { return rank(a) < rank(b); });
  return problems;
}

std::string problemsText(const std::vector<ConfigProblem>& problems) {
  std::string text;
  std::string_view headed;  // the file whose path heads the lines written last
  for (const ConfigProblem& problem : problems) {
    if (!text.empty()) text += '\n';
    if (problem.file.empty() || problem.fileLine == 0) {
      text += problem.file.empty() ? problem.line : problem.file + ": " + problem.line;
      headed = {};
      continue;
    }
    if (headed != problem.file) text += problem.file + ":\n";
    text += "linje " + std::to_string(problem.fileLine) + ": " + problem.line;
    headed = problem.file;
  }
  return text;
}

// The user path comes first, then each entry of XDG_CONFIG_DIRS in order; empty entries, as in
// "a::b", are skipped.
std::vector<std::string> configFilePaths() {
  const std::string tail = "/brikkesjekk/brikkesjekk.conf";
  std::vector<std::string> paths;
  const char* home = std::getenv("HOME");
  std::string user = environmentOr("XDG_CONFIG_HOME", "");
  // With neither XDG_CONFIG_HOME nor HOME set, there is no user path at all.
  if (user.empty() && home != nullptr && *home != '\0') user = std::string(home) + "/.config";
  if (!user.empty()) paths.push_back(user + tail);
  const std::string systemDirs = environmentOr("XDG_CONFIG_DIRS", "/etc/xdg");
  std::string_view system = systemDirs;
  while (!system.empty()) {
    const std::size_t colon = system.find(':');
    const std::string_view dir = system.substr(0, colon);
    if (!dir.empty()) paths.push_back(std::string(dir) + tail);
    system = colon == std::string_view::npos ? std::string_view() : system.substr(colon + 1);
  }
  return paths;
}

std::vector<ConfigSource> readConfigFiles() {
  std::vector<ConfigSource> files;
  const std::vector<std::string> paths = configFilePaths();
  // Walked in reverse, so the last system folder is read first and the user's file last, the order
  // readConfiguration expects.
  for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
    // A file that is not there is no problem; one that is there but closed to us is.
    std::error_code ec;
    // An error while testing counts as absent.
    if (!std::filesystem::exists(*path, ec)) continue;
    std::ifstream in(*path, std::ios::binary);
    // A folder, or a file that cannot be opened, is passed on without text, which readFile reports
    // as unreadable.
    if (!in || std::filesystem::is_directory(*path, ec)) {
      files.push_back({*path, std::nullopt});
      continue;
    }
    std::string text;
    // One byte past the limit, so an oversized file can be recognised without being read whole.
    text.resize(kConfigFileLimit + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A short read sets eof and fail, which are expected here; only bad() means the read itself
    // failed.
    if (in.bad()) {
      files.push_back({*path, std::nullopt});
      continue;
    }
    files.push_back({*path, std::move(text)});
  }
  return files;
}

}  // namespace app
