// The start-up check of the environment variables, as a table of values and the lines they give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "SimCertificates.h"
#include "app/ConfigCheck.h"
#include "formats/Cp1252.h"

namespace {

namespace fs = std::filesystem;
using formats::W;

class ConfigCheck : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cc" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    servicesim::SimCertificates({"127.0.0.1"}).writeCaFile(dir / "ca.pem");
    std::ofstream(dir / "empty.pem") << "";
    std::ofstream(dir / "key-only.pem") << "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    std::ofstream(dir / "der.crt") << std::string("\x30\x82\x01\x0a", 4);
    std::ofstream(dir / "unreadable.pem") << "x";
    fs::permissions(dir / "unreadable.pem", fs::perms::none);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  // The problem lines for one set of variables; every other variable is unset.
  static std::vector<std::string> lines(const std::map<std::string, std::string>& environment) {
    std::vector<std::string> out;
    const auto problems = app::checkConfiguration([&](std::string_view name) -> std::optional<std::string> {
      const auto it = environment.find(std::string(name));
      if (it == environment.end()) return std::nullopt;
      return it->second;
    });
    for (const auto& problem : problems) {
      EXPECT_EQ(problem.line.rfind(problem.variable + "=\"", 0), 0u) << problem.line;
      EXPECT_LE(problem.line.size(), app::kConfigLineLength) << problem.line;
      out.push_back(problem.line);
    }
    return out;
  }

  fs::path dir;
};

TEST_F(ConfigCheck, GoodAndUnsetValuesGiveNothing) {
  EXPECT_TRUE(lines({}).empty());
  EXPECT_TRUE(lines({{"BRIKKESJEKK_EVENT_URL", "http://events.example:80"},
                     {"BRIKKESJEKK_SERVICE_URL", "HTTPS://127.0.0.1:5151/"},
                     {"BRIKKESJEKK_JOURNAL_URL", "http://[::1]:65535"},
                     {"BRIKKESJEKK_CA_FILE", (dir / "ca.pem").string()},
                     {"BRIKKESJEKK_SYSFS_ROOT", (dir / "folder").string()},
                     {"BRIKKESJEKK_DEV_ROOT", "/dev"},
                     {"BRIKKESJEKK_RUNNER_SCREEN", "1"}})
                  .empty());
  // No port means the scheme's own; an empty value counts as unset.
  EXPECT_TRUE(lines({{"BRIKKESJEKK_EVENT_URL", "http://events.example"},
                     {"BRIKKESJEKK_CA_FILE", ""}})
                  .empty());
}

TEST_F(ConfigCheck, EachWrongValueGivesOneLineNamingItAndTheCause) {
  struct Row {
    const char* variable;
    std::string value;
    std::string line;
  };
  const std::string d = dir.string();
  const Row rows[] = {
      {"BRIKKESJEKK_EVENT_URL", "events.example:80",
       "BRIKKESJEKK_EVENT_URL=\"events.example:80\" " + W("må begynne med http:// eller https://")},
      {"BRIKKESJEKK_EVENT_URL", "ftp://events.example",
       "BRIKKESJEKK_EVENT_URL=\"ftp://events.example\" " + W("må begynne med http:// eller https://")},
      {"BRIKKESJEKK_SERVICE_URL", "https://:5151", "BRIKKESJEKK_SERVICE_URL=\"https://:5151\" mangler vertsnavn"},
      {"BRIKKESJEKK_SERVICE_URL", "https://", "BRIKKESJEKK_SERVICE_URL=\"https://\" mangler vertsnavn"},
      {"BRIKKESJEKK_SERVICE_URL", "https://service.example:0",
       "BRIKKESJEKK_SERVICE_URL=\"https://service.example:0\" " + W("må ha et portnummer fra 1 til 65535")},
      {"BRIKKESJEKK_JOURNAL_URL", "http://10.0.0.1:65536",
       "BRIKKESJEKK_JOURNAL_URL=\"http://10.0.0.1:65536\" " + W("må ha et portnummer fra 1 til 65535")},
      {"BRIKKESJEKK_JOURNAL_URL", "http://10.0.0.1:",
       "BRIKKESJEKK_JOURNAL_URL=\"http://10.0.0.1:\" " + W("må ha et portnummer fra 1 til 65535")},
      {"BRIKKESJEKK_JOURNAL_URL", "http://10.0.0.1:8o",
       "BRIKKESJEKK_JOURNAL_URL=\"http://10.0.0.1:8o\" " + W("må ha et portnummer fra 1 til 65535")},
      // Only scheme, host and port are used: a path, a query or a fragment would be dropped.
      {"BRIKKESJEKK_SERVICE_URL", "https://host:5151/api",
       "BRIKKESJEKK_SERVICE_URL=\"https://host:5151/api\" " + W("skal ikke ha sti eller spørring")},
      {"BRIKKESJEKK_EVENT_URL", "https://events.example/?x=1",
       "BRIKKESJEKK_EVENT_URL=\"https://events.example/?x=1\" " + W("skal ikke ha sti eller spørring")},
      {"BRIKKESJEKK_JOURNAL_URL", "http://10.0.0.1:8080?x",
       "BRIKKESJEKK_JOURNAL_URL=\"http://10.0.0.1:8080?x\" " + W("skal ikke ha sti eller spørring")},
      {"BRIKKESJEKK_JOURNAL_URL", "http://10.0.0.1:8080//",
       "BRIKKESJEKK_JOURNAL_URL=\"http://10.0.0.1:8080//\" " + W("skal ikke ha sti eller spørring")},
      {"BRIKKESJEKK_CA_FILE", d + "/missing.pem", "BRIKKESJEKK_CA_FILE=\"" + d + "/missing.pem\" kan ikke leses"},
      {"BRIKKESJEKK_CA_FILE", d + "/folder", "BRIKKESJEKK_CA_FILE=\"" + d + "/folder\" er en mappe, ikke en fil"},
      {"BRIKKESJEKK_CA_FILE", d + "/empty.pem",
       "BRIKKESJEKK_CA_FILE=\"" + d + "/empty.pem\" inneholder ikke noe PEM-sertifikat"},
      {"BRIKKESJEKK_CA_FILE", d + "/key-only.pem",
       "BRIKKESJEKK_CA_FILE=\"" + d + "/key-only.pem\" inneholder ikke noe PEM-sertifikat"},
      {"BRIKKESJEKK_CA_FILE", d + "/der.crt",
       "BRIKKESJEKK_CA_FILE=\"" + d + "/der.crt\" inneholder ikke noe PEM-sertifikat"},
      {"BRIKKESJEKK_SYSFS_ROOT", d + "/nowhere", "BRIKKESJEKK_SYSFS_ROOT=\"" + d + "/nowhere\" finnes ikke"},
      {"BRIKKESJEKK_DEV_ROOT", d + "/ca.pem", "BRIKKESJEKK_DEV_ROOT=\"" + d + "/ca.pem\" er ikke en mappe"},
      {"BRIKKESJEKK_RUNNER_SCREEN", "andre",
       "BRIKKESJEKK_RUNNER_SCREEN=\"andre\" " + W("må være et skjermnummer fra 0 til 9 (1 er den andre skjermen)")},
      {"BRIKKESJEKK_RUNNER_SCREEN", "-1",
       "BRIKKESJEKK_RUNNER_SCREEN=\"-1\" " + W("må være et skjermnummer fra 0 til 9 (1 er den andre skjermen)")},
      {"BRIKKESJEKK_RUNNER_SCREEN", "10",
       "BRIKKESJEKK_RUNNER_SCREEN=\"10\" " + W("må være et skjermnummer fra 0 til 9 (1 er den andre skjermen)")},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(lines({{row.variable, row.value}}), std::vector<std::string>{row.line}) << row.value;
  }
  // A file the station may not read, unless the test runs as root, who may read anything.
  if (::geteuid() != 0) {
    EXPECT_EQ(lines({{"BRIKKESJEKK_CA_FILE", d + "/unreadable.pem"}}),
              std::vector<std::string>{"BRIKKESJEKK_CA_FILE=\"" + d + "/unreadable.pem\" kan ikke leses"});
  }
}

TEST(RunnerScreenNumber, DigitsOnlyUpToTheLastScreenNumber) {
  EXPECT_EQ(app::runnerScreenNumber("0"), 0);
  EXPECT_EQ(app::runnerScreenNumber("1"), 1);
  EXPECT_EQ(app::runnerScreenNumber("09"), 9);
  for (const char* bad : {"", " 1", "1 ", "+1", "-0", "1.0", "0x1", "10", "001"}) {
    EXPECT_EQ(app::runnerScreenNumber(bad), std::nullopt) << '"' << bad << '"';
  }
}

TEST_F(ConfigCheck, SeveralProblemsInTheVariablesOrderAndLongValuesCutInTheValue) {
  const std::string longValue = "https://" + std::string(200, 'a') + ".example:99999";
  const auto found = lines({{"BRIKKESJEKK_DEV_ROOT", (dir / "nowhere").string()},
                            {"BRIKKESJEKK_SERVICE_URL", longValue},
                            {"BRIKKESJEKK_EVENT_URL", "http://ok.example:80"},
                            {"BRIKKESJEKK_JOURNAL_URL", "http://h\xC3\xB8st.example:0"}});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].rfind("BRIKKESJEKK_SERVICE_URL=\"https://aaaa", 0), 0u);
  EXPECT_EQ(found[0].size(), app::kConfigLineLength);
  EXPECT_NE(found[0].find("...\" " + W("må ha et portnummer fra 1 til 65535")), std::string::npos) << found[0];
  // The value as the operator typed it, in the station's own letters.
  EXPECT_EQ(found[1], "BRIKKESJEKK_JOURNAL_URL=\"http://h\xF8st.example:0\" " +
                          W("må ha et portnummer fra 1 til 65535"));
  EXPECT_EQ(found[2].rfind("BRIKKESJEKK_DEV_ROOT=", 0), 0u);
}

}  // namespace
