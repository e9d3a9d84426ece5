// The command line as a table: what each argument list answers, and where the text goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using app::readCommandLine;

TEST(CommandLine, VersionAndHelpAnswerOnStandardOutputAndEndWithZero) {
  const auto version = readCommandLine({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "brikkesjekk 2024.1\n");
  EXPECT_EQ(version.err, "");

  for (const char* help : {"--help", "-h"}) {
    const auto answer = readCommandLine({help});
    EXPECT_EQ(answer.exitCode, 0) << help;
    EXPECT_EQ(answer.out, app::usageText()) << help;
    EXPECT_EQ(answer.err, "") << help;
  }
  // The first answering option wins, wherever it stands.
  EXPECT_EQ(readCommandLine({"-platform", "offscreen", "--help", "--version"}).out, app::usageText());
}

TEST(CommandLine, UsageIsNorwegianAndNamesEveryVariable) {
  const std::string usage = app::usageText();
  EXPECT_EQ(usage.rfind("Bruk: brikkesjekk", 0), 0u);
  for (const char* variable : {"BRIKKESJEKK_EVENT_URL", "BRIKKESJEKK_SERVICE_URL", "BRIKKESJEKK_JOURNAL_URL",
                               "BRIKKESJEKK_CA_FILE", "BRIKKESJEKK_SYSFS_ROOT", "BRIKKESJEKK_DEV_ROOT",
                               "BRIKKESJEKK_LOG_DIR", "BRIKKESJEKK_DATA_DIR", "BRIKKESJEKK_SOUND",
                               "BRIKKESJEKK_RUNNER_SCREEN"}) {
    EXPECT_NE(usage.find(variable), std::string::npos) << variable;
  }
  // Short enough to read on one terminal screen.
  EXPECT_LE(std::count(usage.begin(), usage.end(), '\n'), 24);
}

TEST(CommandLine, StartsTheWindowWithNothingOrQtsOwnOptions) {
  const std::vector<std::vector<std::string>> runs = {
      {},
      {"-platform", "offscreen"},
      {"--platform", "xcb", "-style", "fusion"},
      {"-style=fusion", "-reverse"},
      {"-qwindowgeometry", "800x600+0+0", "-sync"},
  };
  for (const auto& arguments : runs) {
    const auto answer = readCommandLine(arguments);
    EXPECT_FALSE(answer.exitCode.has_value()) << testing::PrintToString(arguments);
    EXPECT_EQ(answer.out + answer.err, "");
    EXPECT_FALSE(answer.practice) << testing::PrintToString(arguments);
  }
}

TEST(CommandLine, PracticeModeStartsTheWindowAsAPracticeStation) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--ovingsmodus"}, {"-platform", "offscreen", "--ovingsmodus", "-reverse"}}) {
    const auto answer = readCommandLine(arguments);
    EXPECT_FALSE(answer.exitCode.has_value()) << testing::PrintToString(arguments);
    EXPECT_TRUE(answer.practice) << testing::PrintToString(arguments);
  }
  EXPECT_EQ(readCommandLine({"--ovingsmodus", "--bogus"}).exitCode, 2);
  EXPECT_EQ(readCommandLine({"--ovingsmodus", "--help"}).out, app::usageText());
  const std::string usage = app::usageText();
  for (const char* named : {"--ovingsmodus", "~/.config/brikkesjekk/brikkesjekk.conf",
                            "/etc/xdg/brikkesjekk/brikkesjekk.conf"}) {
    EXPECT_NE(usage.find(named), std::string::npos) << named;
  }
}

TEST(CommandLine, AnythingElseIsAUsageErrorOnStandardErrorWithExitTwo) {
  const struct {
    std::vector<std::string> arguments;
    std::string firstLine;
  } rows[] = {
      {{"--versjon"}, "brikkesjekk: ukjent valg «--versjon»"},
      {{"-x"}, "brikkesjekk: ukjent valg «-x»"},
      {{"--"}, "brikkesjekk: ukjent valg «--»"},
      {{"-"}, "brikkesjekk: ukjent valg «-»"},
      {{"4123451"}, "brikkesjekk: tar ingen argumenter, fikk «4123451»"},
      {{"-platform"}, "brikkesjekk: valget «-platform» mangler en verdi"},
      // An unknown option before --version is reported, not passed over.
      {{"--bogus", "--version"}, "brikkesjekk: ukjent valg «--bogus»"},
  };
  for (const auto& row : rows) {
    const auto answer = readCommandLine(row.arguments);
    EXPECT_EQ(answer.exitCode, 2) << row.firstLine;
    EXPECT_EQ(answer.out, "") << row.firstLine;
    EXPECT_EQ(answer.err, row.firstLine + "\n\n" + app::usageText());
  }
}

}  // namespace
