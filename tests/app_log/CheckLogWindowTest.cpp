// The check log and the verdict sound through the window: each kind of check gives its line and
// its sound, names survive the trip through CSV, a folder that cannot be written is reported once
// while checking goes on, and a cut last line does not spoil the next.
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "LogWindowFixture.h"
#include "support/ModalDriver.h"

namespace {

using app::VerdictSound;
using logtest::LogWindow;
using logtest::Rows;
using support::ModalDriver;
using Line = std::vector<std::string>;

// Every line starts with the local time and its offset from UTC.
void expectTimeStamp(const std::string& field) {
  // The pattern wants whole seconds and a numeric offset such as +02:00, so a trailing Z or
  // fractional seconds would fail; it is static so it is compiled once for all calls.
  static const QRegularExpression iso(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$)"));
  EXPECT_TRUE(iso.match(QString::fromStdString(field)).hasMatch()) << field;
}

// The fields after the time stamp.
Line withoutTime(const Line& line) { return line.empty() ? line : Line(line.begin() + 1, line.end()); }

// The header is made by the same CSV line writer and column list the window uses, so the hand-made
// file in the last test begins exactly as a written log would.
std::string headerLine() { return app::csvLine(app::checkLogColumns()); }

// All steps run in one window against one daily file, so the log grows step by step and each step
// checks only the rows it added.
TEST_F(LogWindow, EachKindOfCheckGivesItsLineAndSound) {
  openWindow(logDir);
  chooseEvent();
  w->brukernavn = "ola";
  w->passord = "hemmelig 1";

  struct Step {
    const char* what;
    std::function<void()> act;
    // A step may add several lines, such as a refusal followed by a registration, and its sounds
    // are listed in the order they were played.
    std::vector<Line> lines;  // without the time stamp
    std::vector<VerdictSound> sounds;
  };
  const std::vector<Step> steps = {
      {"rental chip", [&] { typeAndEnter("1234"); },
       {{"4711", "1234", "", "", "", "", "Leiebrikke Ok", "Gyldig", "Tjenesten", "104", "Leie", "Brikke",
         "Arrangøren", ""}},
       {VerdictSound::Bright}},
      {"too old, battery replaced in the journal", [&] { typeAndEnter("3500006"); },
       {{"4711", "3500006", "", "", "For gammel brikke", "Batteri er byttet", "", "Gyldig", "Tjenesten", "102",
         "Gammel", "Byttet", "Eldre; \"IL\"", ""}},
       {VerdictSound::Attention}},
      {"check-digit error", [&] { typeAndEnter("1234567"); },
       {{"4711", "1234567", "", "", "", "", "Sjekksifferfeil", "Ugyldig", "", "", "", "", "", ""}},
       {VerdictSound::Attention}},
      {"no owner, then registered on start number 105",
       [&] {
         // An unknown owner logs a refusal and opens the registration field; entering 105 there
         // logs a second line that carries the new start number in its last column.
         typeAndEnter("4123477");
         ASSERT_TRUE(f().edukjent->isVisible());
         QTest::keyClicks(f().edukjent, QStringLiteral("105"));
         QTest::keyClick(f().edukjent, Qt::Key_Return);
         screenshot("checklog-registered");
       },
       {{"4711", "4123477", "", "", "Brikken er under 5 år", "", "Ikke Gyldig brikke", "Ugyldig", "Ikke funnet", "",
         "", "", "", ""},
        {"4711", "4123477", "", "", "Brikken er under 5 år", "", "Ok", "Gyldig", "Tjenesten", "105", "Ny", "Løper",
         "Sørøya IL", "105"}},
       {VerdictSound::Attention, VerdictSound::Bright}},
      {"owner lookup fails",
       [&] {
         // The fault is set only around this one check, so later steps find the service answering
         // again.
         sim->setFaults(servicesim::SimHost::Service, {.status = 500});
         typeAndEnter("4123451");
         sim->clearFaults();
       },
       {{"4711", "4123451", "", "", "Brikken er under 5 år", "", "Ok ", "Gyldig",
         "Ingen svar: Feil fra serveren: HTTP/1.1 500 Internal Server Error", "", "", "", "", ""}},
       {VerdictSound::Bright}},
      {"too old, the battery journal does not answer",
       [&] {
         sim->setFaults(servicesim::SimHost::Journal, {.status = 500});
         // The failing journal brings up a box that the driver answers once; the check does not
         // count as finished until it has been answered.
         ModalDriver driver;
         driver.then(ModalDriver::clickButton(QStringLiteral("OkButton")));
         typeAndEnter("3500014");
         EXPECT_EQ(driver.handled(), 1);
         sim->clearFaults();
       },
       {{"4711", "3500014", "", "", "For gammel brikke", "Ingen svar", "Ikke Gyldig brikke", "Ugyldig", "", "", "",
         "", "", ""}},
       {VerdictSound::Attention}},
      {"valid chip with owner, read with its voltage",
       [&] {
         // The switch is turned on only while the packet is fed in and is then set back, leaving
         // it as the other steps expect; the voltage 310 shows up both in its own column and in
         // the verdict text.
         f().NLDOnOffSwitch1->setOff(false);
         w->ComDataPacket1Packet("N4123451\tV310\tS4123451");
         f().NLDOnOffSwitch1->setOff(true);
         screenshot("checklog-reading");
       },
       {{"4711", "4123451", "4123451", "310", "Brikken er under 5 år", "", "Ok / Spenning:310", "Gyldig",
         "Tjenesten", "101", "Åse", "Bjørnstad", "Ørsta IL", ""}},
       {VerdictSound::Bright}},
  };

  // lineCount holds the data lines from earlier steps, and row 0 is the header, so line i of this
  // step sits at row 1 + lineCount + i. For example, the check-digit step reads row 3 after the
  // two lines before it.
  std::size_t lineCount = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Cleared before each step, so only the sounds of this step are compared.
    played.clear();
    step.act();
    const Rows rows = logRows();
    ASSERT_EQ(rows.size(), 1 + lineCount + step.lines.size());
    EXPECT_EQ(rows[0], app::checkLogColumns());
    for (std::size_t i = 0; i < step.lines.size(); ++i) {
      const Line& line = rows[1 + lineCount + i];
      expectTimeStamp(line.at(0));
      EXPECT_EQ(withoutTime(line), step.lines[i]);
    }
    lineCount += step.lines.size();
    EXPECT_EQ(played, step.sounds);
  }

  // The credentials used by the registration are nowhere in the log.
  const QByteArray bytes = logtest::fileBytes(todaysFile());
  // The user name and the password were set just for this test, so any trace of them in the raw
  // bytes would come from the log itself.
  EXPECT_FALSE(bytes.contains("hemmelig"));
  EXPECT_FALSE(bytes.contains("ola"));
}

TEST_F(LogWindow, NamesWithLettersSeparatorsQuotesAndLineBreaksComeBackWhole) {
  openWindow(logDir);
  chooseEvent();
  // The semicolon, the quotes and the CR/LF breaks all have to be quoted, or doubled, by the CSV
  // writer, or the record would split or shift.
  const std::string first = "Æsa \"Kvikk\"; Øvrebø";
  const std::string last = "Lund\nÅsen\r\nHaugen";
  w->mem.open();
  w->mem.append("7", formats::W(first), formats::W(last), "4123451", "");
  // With the local switch on, the owner comes from the list held in memory, which the log marks as
  // "Lokal liste".
  f().onofflokal->setOff(false);
  typeAndEnter("4123451");
  screenshot("checklog-local-names");

  const Rows rows = logRows();
  ASSERT_EQ(rows.size(), 2u);
  const Line& line = rows[1];
  // The quoted line breaks stay inside their fields, so the record still has one field per column.
  ASSERT_EQ(line.size(), app::checkLogColumns().size());
  EXPECT_EQ(line[9], "Lokal liste");
  EXPECT_EQ(line[10], "7");
  EXPECT_EQ(line[11], first);
  EXPECT_EQ(line[12], last);
}

TEST_F(LogWindow, AFolderThatCannotBeWrittenIsReportedOnceAndChecksGoOn) {
  // A plain file where the folder should be: not even root can create the folder under it.
  const QString blocker = logRoot_.path() + QStringLiteral("/fil");
  {
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Nothing can be made beneath a plain file, so creating the log folder fails.
  openWindow(blocker + QStringLiteral("/logg"), false);

  ModalDriver driver;
  driver.then([](QWidget* box) {
    support::saveScreenshot(box, QStringLiteral("checklog-error-box"));
    ModalDriver::clickButton(QStringLiteral("OkButton"))(box);
  });
  // Each of the three checks fails to write, but the wait for one handled box succeeds every time
  // after the first, because only one box is ever shown.
  for (int i = 0; i < 3; ++i) {
    typeAndEnter("4123451");
    // Each check shows its verdict and sounds, box or no box.
    EXPECT_TRUE(f().pnOk->isVisible()) << i;
    EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok ") << i;
    // Waiting for the write makes sure the failure has happened before the box count is looked at.
    w->checkLog().waitUntilWritten();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 5000)) << i;
  }
  // Gives any late second box time to appear before the count is checked.
  QTest::qWait(100);
  EXPECT_EQ(played, std::vector<VerdictSound>(3, VerdictSound::Bright));
  ASSERT_EQ(driver.seen().size(), 1u);
  EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");
  const QStringList& texts = driver.seen()[0].texts;
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
    return t.startsWith(QStringLiteral("Sjekkloggen kan ikke skrives (")) && t.contains(QStringLiteral("/fil/logg/checks-"));
  })) << texts.join(QStringLiteral(" | ")).toStdString();

  // Once the folder can be made, the lines kept meanwhile are written with the next one.
  ASSERT_TRUE(QFile::remove(blocker));
  typeAndEnter("4123451");
  const Rows rows = logRows();
  // The header, the three lines kept while the folder was blocked, and the new check make five
  // rows.
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].at(2), "4123451");
  EXPECT_EQ(driver.seen().size(), 1u);
}

TEST_F(LogWindow, AFileEndingInACutLineGetsTheNextLineOnAFreshLine) {
  // The whole line ends in CRLF, while each cut line that follows it has no line end at all.
  const std::string whole = "2026-05-17T10:00:00+02:00;4711;4123451;;;;;Ok;Gyldig;Tjenesten;101;Ola;Nordmann;IL;\r\n";
  struct Row {
    const char* what;
    std::string cut;
    Line cutRecord;  // how the cut line reads back
  };
  const Row rows[] = {
      {"cut between fields", "2026-05-17T10:01:00+02:00;4711;41234",
       {"2026-05-17T10:01:00+02:00", "4711", "41234"}},
      {"cut inside a quoted name", "2026-05-17T10:02:00+02:00;4711;4123451;;;;;Ok;Gyldig;Tjenesten;7;\"Kari \"\"K",
       {"2026-05-17T10:02:00+02:00", "4711", "4123451", "", "", "", "", "Ok", "Gyldig", "Tjenesten", "7",
        "Kari \"K"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh folder for each row, so the earlier run's lines do not count here.
    QDir(logDir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(logDir));
    {
      // The name follows today's date, so the window finds this file and appends to it instead of
      // starting a new one.
      QFile file(logDir + QDate::currentDate().toString(QStringLiteral("/'checks-'yyyy-MM-dd'.csv'")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // A UTF-8 byte-order mark goes ahead of the header.
      file.write("\xEF\xBB\xBF");
      file.write(QByteArray::fromStdString(headerLine() + whole + row.cut));
    }
    openWindow(logDir, false);
    typeAndEnter("4123451");
    ASSERT_EQ(played, std::vector<VerdictSound>{VerdictSound::Bright});

    const Rows read = logRows();
    // Four rows: the header, the whole line, the cut record with only the fields it had, and the
    // new check as a complete record on its own line.
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0], app::checkLogColumns());
    EXPECT_EQ(read[1].size(), app::checkLogColumns().size());
    EXPECT_EQ(read[1][11], "Ola");
    // The doubled quote reads back as a single quote, and the record stops where the cut was.
    EXPECT_EQ(read[2], row.cutRecord);
    ASSERT_EQ(read[3].size(), app::checkLogColumns().size());
    expectTimeStamp(read[3][0]);
    EXPECT_EQ(read[3][2], "4123451");
    EXPECT_EQ(read[3][8], "Gyldig");
  }
}

}  // namespace
