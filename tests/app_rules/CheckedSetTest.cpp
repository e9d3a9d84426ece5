// The start overview's rules: which checks count for which participant, what the checked list
// shows, and reading the check log back as it was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/CheckLog.h"
#include "app/CheckLogReader.h"
#include "app/CheckRecord.h"
#include "app/CheckedSet.h"

namespace {

using app::CheckedLine;
using app::CheckedSet;

std::vector<CheckedSet::Participant> startList() {
  return {
      {"101", "Åse", "Bjørnstad", "4123451", ""},
      {"102", "Kari", "Nord", "", "1234566"},
      {"103", "Per", "Berg", "7000001", ""},
      {"104", "Ola", "Hansen", "", ""},  // no chip yet
      {"105", "Ida", "Lie", "4000002", "7000001"},  // a second chip that 103 also carries
  };
}

CheckedLine check(std::string chip, std::string real = {}, std::string event = "4711") {
  CheckedLine line;
  line.time = "2026-05-17T10:03:05+02:00";
  line.eventUid = std::move(event);
  line.chip = std::move(chip);
  line.realNumber = std::move(real);
  line.result = "Ok";
  line.valid = "Gyldig";
  return line;
}

std::set<std::string> checkedStartnrs(const CheckedSet& set) {
  std::set<std::string> out;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (set.progress(i).checked) out.insert(set.participant(i).startnr);
  }
  return out;
}

TEST(CheckedSet, WhichChecksCountForWhichParticipant) {
  CheckedLine owner = check("5550001");
  owner.ownerStartnr = "104";
  CheckedLine registration = check("5550002");
  registration.registeredStartnr = "104";
  CheckedLine refusedRegistration = check("5550003");  // the service did not know the start number
  CheckedLine typedEmpty = check("", "");
  struct Case {
    const char* what;
    CheckedLine line;
    std::set<std::string> checked;
  } cases[] = {
      {"chip number is chipid", check("4123451", "4123451"), {"101"}},
      {"real number is chipid, chip as typed is not", check("4123452", "4123451"), {"101"}},
      {"chip number is chipid2", check("1234566"), {"102"}},
      {"owner lookup showed the start number", owner, {"104"}},
      {"registration on the start number", registration, {"104"}},
      {"registration that did not take", refusedRegistration, {}},
      {"another event's check", check("4123451", "4123451", "8123"), {}},
      {"an empty chip matches no empty chip field", typedEmpty, {}},
      {"no trimming", check("4123451 "), {}},
      {"one chip listed for two participants counts both", check("7000001"), {"103", "105"}},
  };
  for (const Case& c : cases) {
    CheckedSet set;
    set.reset("4711", startList());
    set.add(c.line);
    EXPECT_EQ(checkedStartnrs(set), c.checked) << c.what;
    EXPECT_EQ(set.checkedCount(), c.checked.size()) << c.what;
  }
}

TEST(CheckedSet, ProgressKeepsTheFirstTimeAndTheLastVerdict) {
  CheckedSet set;
  set.reset("4711", startList());
  EXPECT_EQ(set.add(check("4123451")), std::vector<std::size_t>{0});
  CheckedLine later = check("4123451");
  later.time = "2026-05-17T10:20:00+02:00";
  later.result = "Ikke Gyldig brikke";
  later.valid = "Ugyldig";
  EXPECT_EQ(set.add(later), std::vector<std::size_t>{0});
  EXPECT_TRUE(set.add(check("9999999")).empty());  // nobody's chip

  const CheckedSet::Progress& p = set.progress(0);
  EXPECT_EQ(set.checkedCount(), 1u);  // checked twice, counted once
  EXPECT_EQ(p.firstTime, "2026-05-17T10:03:05+02:00");
  EXPECT_EQ(p.lastResult, "Ikke Gyldig brikke");
  EXPECT_EQ(p.lastValid, "Ugyldig");
  EXPECT_EQ(p.chips, std::vector<std::string>{"4123451"});
  EXPECT_FALSE(p.chipDiffers);
  EXPECT_FALSE(p.sharedChip);

  // Owner lookup by start number with a chip the start list does not hold: marked.
  CheckedLine other = check("5550001");
  other.ownerStartnr = "101";
  set.add(other);
  EXPECT_EQ(p.chips, (std::vector<std::string>{"4123451", "5550001"}));
  EXPECT_TRUE(p.chipDiffers);

  // A chip counted for 103 and then, through the owner lookup, for 101: both are marked, and
  // the participants whose mark changed are reported.
  set.add(check("7000001"));
  CheckedLine shared = check("7000001");
  shared.ownerStartnr = "101";
  std::vector<std::size_t> changed = set.add(shared);
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, (std::vector<std::size_t>{0, 2, 4}));
  EXPECT_TRUE(set.progress(0).sharedChip);
  EXPECT_TRUE(set.progress(2).sharedChip);
  EXPECT_FALSE(set.progress(1).sharedChip);

  // A new start list starts the count over.
  set.reset("4711", startList());
  EXPECT_EQ(set.checkedCount(), 0u);
  EXPECT_FALSE(set.progress(0).checked);
}

TEST(CheckedSet, NoEventCountsNothing) {
  CheckedSet set;
  set.reset("", startList());
  EXPECT_TRUE(set.add(check("4123451", "", "")).empty());
  EXPECT_EQ(set.checkedCount(), 0u);
}

TEST(CheckedLine, ColumnsAreFoundByTitleAndOwnersOnlyWhenFound) {
  // A header with the columns moved and one added: the fields still land where they belong.
  const std::vector<std::string> header = {"Tidspunkt", "Ny kolonne", "Brikke", "Arrangement", "Eier funnet",
                                           "Startnr", "Registrert startnr", "Resultat", "Gyldig"};
  const CheckedLine found = app::checkedLineFromRecord(
      header, {"2026-05-17T10:03:05+02:00", "x", "4123451", "4711", "Tjenesten", "101", "", "Ok", "Gyldig"});
  EXPECT_EQ(found.chip, "4123451");
  EXPECT_EQ(found.eventUid, "4711");
  EXPECT_EQ(found.ownerStartnr, "101");
  EXPECT_EQ(found.result, "Ok");
  EXPECT_EQ(found.realNumber, "");  // column missing
  for (const char* source : {"Ikke funnet", "Ingen svar", ""}) {
    const CheckedLine line =
        app::checkedLineFromRecord(header, {"t", "x", "4123451", "4711", source, "101", "", "", ""});
    EXPECT_EQ(line.ownerStartnr, "") << source;
  }
  // A record cut short gives what it holds.
  const CheckedLine cut = app::checkedLineFromRecord(header, {"t", "x", "41234"});
  EXPECT_EQ(cut.chip, "41234");
  EXPECT_EQ(cut.eventUid, "");
}

TEST(CheckLogReader, ReadsBackWhatTheLogWrites) {
  const std::vector<std::string> tricky = {"a;b", "sa \"sitat\"", "to\r\nlinjer", "=1+2", "-5", "-", "@x", "Åse", ""};
  std::string text = "\xEF\xBB\xBF" + app::csvLine({"A", "B", "C", "D", "E", "F", "G", "H", "I"}) + app::csvLine(tricky);
  const auto records = app::readCsvRecords(text);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].front(), "A");  // the byte order mark is not part of the first title
  EXPECT_EQ(records[1], tricky);
}

TEST(CheckLogReader, LogLinesBecomeChecksAndACutLineSpoilsNothing) {
  const std::vector<std::string>& columns = app::checkLogColumns();
  std::vector<std::string> full(columns.size());
  full[0] = "2026-05-17T10:03:05+02:00";
  full[1] = "4711";
  full[2] = "4123451";
  std::string text = "\xEF\xBB\xBF" + app::csvLine(columns) + app::csvLine(full);
  // A line cut inside a quoted field and closed by the writer before the next line.
  text += "2026-05-17T10:04:00+02:00;4711;\"4123\"\r\n";
  text += "2026-05-17T10:05:00+02:00\r\n";  // cut after its time: names no check
  full[2] = "1234566";
  text += app::csvLine(full);
  const std::vector<CheckedLine> lines = app::checkedLinesFromLog(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].chip, "4123451");
  EXPECT_EQ(lines[1].chip, "4123");
  EXPECT_EQ(lines[2].chip, "1234566");
  EXPECT_EQ(lines[2].eventUid, "4711");
  EXPECT_TRUE(app::checkedLinesFromLog("").empty());
}

}  // namespace
