// The configuration file as a table: file texts and environment in, values in force and the
// problem lines (with file and line) out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "app/ConfigFile.h"
#include "formats/Cp1252.h"

namespace {

using app::ConfigSource;
using formats::W;

const std::string kSystem = "/etc/xdg/brikkesjekk/brikkesjekk.conf";
const std::string kUser = "/home/frivillig/.config/brikkesjekk/brikkesjekk.conf";

app::Configuration read(const std::vector<ConfigSource>& files, const std::map<std::string, std::string>& environment = {}) {
  return app::readConfiguration(files, [&](std::string_view name) -> std::optional<std::string> {
    const auto it = environment.find(std::string(name));
    if (it == environment.end()) return std::nullopt;
    return it->second;
  });
}

// KEY=value (origin) for every value in force, in key order.
std::vector<std::string> values(const app::Configuration& configuration) {
  std::vector<std::string> out;
  for (const auto& [key, setting] : configuration.settings) {
    out.push_back(key + "=" + setting.value + " (" +
                  (setting.path.empty() ? std::string("miljø") : setting.path + ":" + std::to_string(setting.line)) + ")");
  }
  return out;
}

// FILE:LINE: line for each problem (FILE alone for the whole file, nothing for the environment).
std::vector<std::string> problemTexts(const std::vector<app::ConfigProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& problem : problems) {
    std::string at = problem.file;
    if (problem.fileLine != 0) at += ":" + std::to_string(problem.fileLine);
    out.push_back(at.empty() ? problem.line : at + ": " + problem.line);
  }
  return out;
}

TEST(ConfigFile, UserFileWinsOverSystemFileAndEnvironmentOverBoth) {
  const auto configuration =
      read({{kSystem,
             "BRIKKESJEKK_EVENT_URL=https://system.example\n"
             "BRIKKESJEKK_SERVICE_URL=https://system.example:5151\n"
             "BRIKKESJEKK_JOURNAL_URL=http://system.example:8080\n"},
            {kUser,
             "BRIKKESJEKK_SERVICE_URL=https://user.example:5151\n"
             "BRIKKESJEKK_JOURNAL_URL=http://user.example:8080\n"}},
           {{"BRIKKESJEKK_JOURNAL_URL", "http://env.example"},
            // Empty counts as unset, here as everywhere: the files' value stays.
            {"BRIKKESJEKK_EVENT_URL", ""},
            {"BRIKKESJEKK_SOUND", "0"}});
  EXPECT_EQ(values(configuration),
            (std::vector<std::string>{"BRIKKESJEKK_EVENT_URL=https://system.example (" + kSystem + ":1)",
                                      "BRIKKESJEKK_JOURNAL_URL=http://env.example (miljø)",
                                      "BRIKKESJEKK_SERVICE_URL=https://user.example:5151 (" + kUser + ":1)",
                                      "BRIKKESJEKK_SOUND=0 (miljø)"}));
  EXPECT_TRUE(configuration.problems.empty());
}

TEST(ConfigFile, LinesAreReadAsVolunteersWriteThem) {
  struct Row {
    const char* what;
    std::string text;
    std::vector<std::string> values;
  };
  const std::string at = " (" + kUser + ":";
  const Row rows[] = {
      {"comments and blank lines", "# Brikkesjekk\n\n   \n  # BRIKKESJEKK_EVENT_URL=https://x\nBRIKKESJEKK_SOUND=0\n",
       {"BRIKKESJEKK_SOUND=0" + at + "5)"}},
      {"a byte order mark and CR LF", "\xEF\xBB\xBF" "BRIKKESJEKK_SOUND=0\r\nBRIKKESJEKK_LOG_DIR=/srv/logg\r\n",
       {"BRIKKESJEKK_LOG_DIR=/srv/logg" + at + "2)", "BRIKKESJEKK_SOUND=0" + at + "1)"}},
      {"blanks around key and value, quotes", "  BRIKKESJEKK_LOG_DIR = \"/srv/mine logger\" \t\nBRIKKESJEKK_SOUND='0'",
       {"BRIKKESJEKK_LOG_DIR=/srv/mine logger" + at + "1)", "BRIKKESJEKK_SOUND=0" + at + "2)"}},
      {"a later line wins, an empty value sets nothing", "BRIKKESJEKK_SOUND=1\nBRIKKESJEKK_SOUND=0\nBRIKKESJEKK_SOUND=\n",
       {"BRIKKESJEKK_SOUND=0" + at + "2)"}},
      {"UTF-8 letters and '=' in a value", "BRIKKESJEKK_LOG_DIR=/srv/l\xC3\xB8p=2026\n",
       {"BRIKKESJEKK_LOG_DIR=/srv/l\xC3\xB8p=2026" + at + "1)"}},
      {"an empty file", "", {}},
  };
  for (const Row& row : rows) {
    const auto configuration = read({{kUser, row.text}});
    EXPECT_EQ(values(configuration), row.values) << row.what;
    EXPECT_TRUE(configuration.problems.empty()) << row.what;
  }
}

TEST(ConfigFile, LinesThatSetNothingAreNamedWithFileAndLine) {
  const auto configuration = read({{kUser,
                                    "BRIKKESJEKK_EVENTURL=https://events.example\n"
                                    "BRIKKESJEKK_PASSORD=hemmelig\n"
                                    "\n"
                                    "https://events.example\n"
                                    "BRIKKESJEKK_LOG_DIR=/srv/l\xF8p\n"
                                    "BRIKKESJEKK_SOUND=0\n"}});
  const std::string at = kUser + ":";
  EXPECT_EQ(problemTexts(app::checkConfiguration(configuration)),
            (std::vector<std::string>{at + "1: " + W("Ukjent nøkkel «BRIKKESJEKK_EVENTURL»"),
                                      at + "2: " + W("Ukjent nøkkel «BRIKKESJEKK_PASSORD»"),
                                      at + "4: " + W("Linjen mangler «=»: «https://events.example»"),
                                      at + "5: " + W("Linjen er ikke UTF-8-tekst")}));
  // The rest of the file still counts.
  EXPECT_EQ(values(configuration), std::vector<std::string>{"BRIKKESJEKK_SOUND=0 (" + kUser + ":6)"});
}

TEST(ConfigFile, FilesThatCannotBeReadAreNamedAndSkipped) {
  const auto configuration = read({{kSystem, std::nullopt},
                                   {kUser, std::string(app::kConfigFileLimit + 1, '#')}});
  EXPECT_EQ(problemTexts(app::checkConfiguration(configuration)),
            (std::vector<std::string>{kSystem + ": Filen kan ikke leses",
                                      kUser + ": Filen er for stor (over 64 kB) og er ikke lest"}));
  EXPECT_TRUE(configuration.settings.empty());
}

TEST(ConfigFile, ValuesPassTheSameChecksAsTheEnvironmentAndAreListedByFileAndLine) {
  const auto configuration = read({{kSystem, "BRIKKESJEKK_CA_FILE=/nonexistent/ca.pem\n"},
                                   {kUser,
                                    "# mine\n"
                                    "BRIKKESJEKK_EVENT_URL=ftp://events.example\n"
                                    "BRIKKESJEKK_EVENTURL=https://events.example\n"}},
                                  {{"BRIKKESJEKK_SERVICE_URL", "https://service.example:0"}});
  const auto problems = app::checkConfiguration(configuration);
  EXPECT_EQ(problemTexts(problems),
            (std::vector<std::string>{
                W("BRIKKESJEKK_SERVICE_URL=\"https://service.example:0\" må ha et portnummer fra 1 til 65535"),
                W(kSystem + ":1: BRIKKESJEKK_CA_FILE=\"/nonexistent/ca.pem\" kan ikke leses"),
                W(kUser + ":2: BRIKKESJEKK_EVENT_URL=\"ftp://events.example\" må begynne med http:// eller https://"),
                W(kUser + ":3: Ukjent nøkkel «BRIKKESJEKK_EVENTURL»")}));
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[2].variable, "BRIKKESJEKK_EVENT_URL");
  EXPECT_EQ(problems[3].variable, "");

  // As the operator reads them: each file's path once, above its lines.
  std::vector<app::ConfigProblem> withUnreadable = problems;
  withUnreadable.push_back({{}, "Filen kan ikke leses", "/etc/xdg/annen.conf", 0});
  EXPECT_EQ(app::problemsText(withUnreadable),
            W("BRIKKESJEKK_SERVICE_URL=\"https://service.example:0\" må ha et portnummer fra 1 til 65535\n" +
              kSystem + ":\n"
              "linje 1: BRIKKESJEKK_CA_FILE=\"/nonexistent/ca.pem\" kan ikke leses\n" +
              kUser + ":\n"
              "linje 2: BRIKKESJEKK_EVENT_URL=\"ftp://events.example\" må begynne med http:// eller https://\n"
              "linje 3: Ukjent nøkkel «BRIKKESJEKK_EVENTURL»\n"
              "/etc/xdg/annen.conf: Filen kan ikke leses"));
}

TEST(ConfigFile, FilesAreLookedForInTheUsersAndTheSystemsConfigurationFolders) {
  const auto withEnvironment = [](const char* home, const char* configHome, const char* configDirs) {
    for (const auto& [name, value] : {std::pair{"HOME", home}, {"XDG_CONFIG_HOME", configHome},
                                      {"XDG_CONFIG_DIRS", configDirs}}) {
      if (value != nullptr) ::setenv(name, value, 1);
      else ::unsetenv(name);
    }
    return app::configFilePaths();
  };
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome != nullptr ? savedHome : "";
  EXPECT_EQ(withEnvironment("/home/frivillig", nullptr, nullptr),
            (std::vector<std::string>{"/home/frivillig/.config/brikkesjekk/brikkesjekk.conf",
                                      "/etc/xdg/brikkesjekk/brikkesjekk.conf"}));
  EXPECT_EQ(withEnvironment("/home/frivillig", "/tmp/c", "/opt/klubb/xdg::/etc/xdg"),
            (std::vector<std::string>{"/tmp/c/brikkesjekk/brikkesjekk.conf",
                                      "/opt/klubb/xdg/brikkesjekk/brikkesjekk.conf",
                                      "/etc/xdg/brikkesjekk/brikkesjekk.conf"}));
  withEnvironment(savedHome != nullptr ? home.c_str() : nullptr, nullptr, nullptr);
}

}  // namespace
