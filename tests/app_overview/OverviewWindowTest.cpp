// The start overview through the real window and the service simulator: the count after each
// kind of check that counts (and not after another event's checks or yesterday's), the start
// list fetched from the overview without turning local checking on, the two lists and the
// filter, the export read back as CSV, the same count after a restart, and 20,000 participants.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ServiceSimulator.h"
#include "app/CheckLog.h"
#include "app/CheckRecord.h"
#include "app/CheckRules.h"
#include "app/StartOverview.h"
#include "app/TfBrenuReridavuzuv.h"
#include "app/VerdictSound.h"
#include "app_log/CsvFile.h"
#include "formats/Cp1252.h"
#include "support/ModalDriver.h"
#include "support/Operator.h"
#include "support/Screenshot.h"
#include "support/SimulatedServices.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/OverviewWindow.h"
#include "ui/SpeedButton.h"
#include "support/StationStart.h"

QT_BEGIN_NAMESPACE
// Readable failures for the lists' rows.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& text : list) *os << '"' << text.toStdString() << "\" ";
  *os << '}';
}
QT_END_NAMESPACE

namespace {

using support::ModalDriver;

// A seven-character chip number with its check digit.
std::string chip(int payload) { return std::to_string(payload * 10 + app::brikkenrsjekk(payload)); }

// Checked by the chip as read by the reader: its real number is 103's chip.
const std::string kRealChip = chip(400001);
const std::string kReadAs = chip(400002);
// Longer than the start list's chip field holds, so only the service's owner lookup knows it.
const std::string kLongChip = "12345678901";

// Event 4711: 101 by chip, 102 by its second chip, 103 by the real number, 104 through the owner
// lookup, 105 through a registration; 106.. are never checked. `extra` more participants follow.
std::string fixture(int extra = 0) {
  using nlohmann::json;
  auto participant = [](int startnr, const std::string& first, const std::string& last, const std::string& chip1,
                        const json& chip2) {
    return json{{"startnummer", startnr}, {"fornavn", first},      {"etternavn", last},
                {"klubbnavn", "Ørsta IL"}, {"chipid", chip1},     {"chipid2", chip2},
                {"erstafettdeltaker", "0"}, {"sortering", "1"},    {"etappenavn", ""}};
  };
  json list = json::array({
      participant(101, "Åse", "Bjørnstad", "4123451", nullptr),
      participant(102, "Kari", "Nord", "", "4123469"),
      participant(103, "Per", "Berg", kRealChip, nullptr),
      participant(104, "Lang", "Brikkesen", kLongChip, nullptr),
      participant(105, "Ny", "Løper", "", nullptr),
      participant(106, "Ikke", "Møtt", chip(400006), nullptr),
      participant(9, "Tidlig", "Start", chip(400009), nullptr),
  });
  for (int i = 0; i < extra; ++i) {
    list.push_back(participant(1000 + i, "Fornavn" + std::to_string(i), "Etternavn" + std::to_string(i),
                               chip(500000 + i), i % 3 == 0 ? json(chip(600000 + i)) : json(nullptr)));
  }
  json root = {
      {"users", json::array({{{"username", "ola"}, {"password", "hemmelig 1"}}})},
      {"events", json::array({{{"UID", 4711}, {"Name", "Testløp"}, {"ArrangorName", "Ørsta IL"}, {"participants", list}},
                              {{"UID", 8123},
                               {"Name", "Annet løp"},
                               {"ArrangorName", "Volda IL"},
                               {"participants", json::array({participant(201, "Annen", "Løper", "4200010", nullptr)})}}})},
      {"knownChips", json::array({"4123477"})},
      {"replacedChips", json::array()},
  };
  return root.dump();
}

class Overview : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emptyRoot_.isValid());
    ASSERT_TRUE(logRoot_.isValid());
    logDir = logRoot_.path() + QStringLiteral("/logg");
    QDir().mkpath(logDir);
  }

  void TearDown() override {
    w.reset();
    sim.reset();
  }

  void startServices(int extra = 0) {
    servicesim::ServiceSimulator::Options options;
    options.fixtureText = fixture(extra);
    sim = std::make_unique<servicesim::ServiceSimulator>(options);
  }

  void openWindow() {
    w.reset();
    qputenv("BRIKKESJEKK_SYSFS_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_LOG_DIR", logDir.toUtf8());
    support::pointStationAt(*sim);
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    w->setVerdictPlayer(nullptr);
    ASSERT_TRUE(support::showAndStart(*w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }

  const ui::MainForm& f() const { return w->controls(); }

  // The operator picks the event in the event box.
  void chooseEvent(const char* caption) {
    f().cbeventuid->setCaption(formats::W(caption));
    w->cbeventuidSelect();
  }

  void typeAndEnter(const std::string& text) { support::typeAndEnter(f().Edit1, text); }

  std::string count() const { return f().lbsjekket->isVisible() ? f().lbsjekket->caption() : std::string("(skjult)"); }

  ui::OverviewWindow* openOverview() {
    QTest::mouseClick(f().btoversikt, Qt::LeftButton);
    ui::OverviewWindow* window = w->startOverview().window();
    EXPECT_NE(window, nullptr);
    if (window != nullptr) EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return window;
  }

  // "Hent startliste" in the overview, logging in as ola in the login dialog that it opens.
  void fetchFromOverview(ui::OverviewWindow* window) {
    auto* fetch = window->findChild<QPushButton*>(QStringLiteral("btHentStartliste"));
    ASSERT_NE(fetch, nullptr);
    ASSERT_TRUE(fetch->isVisible());
    ModalDriver driver;
    driver.then(ModalDriver::all({ModalDriver::setText(QStringLiteral("UserNameEdit"), QStringLiteral("ola")),
                                  ModalDriver::setText(QStringLiteral("PasswordEdit"), QStringLiteral("hemmelig 1")),
                                  ModalDriver::clickButton(QStringLiteral("OkBtn"))}));
    QTest::mouseClick(fetch, Qt::LeftButton);
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(driver.unanswered(), 0);
  }

  // The texts of a list as the view shows them, row by row.
  static std::vector<QStringList> shownRows(QTableView* view) {
    std::vector<QStringList> rows;
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
      rows.push_back(cells);
    }
    return rows;
  }

  static QString tabTitle(ui::OverviewWindow* window, int tab) {
    return window->findChild<QTabWidget*>(QStringLiteral("tabs"))->tabText(tab);
  }

  // Writes a check log file of `day` as the log writes it, holding `lines` (fields after the
  // time, in the log's columns), all checked at 09:30.
  void writeLog(const QDate& day, const std::vector<std::vector<std::string>>& lines) {
    app::CheckLog log(logDir, app::checkLogColumns());
    std::string text = "\xEF\xBB\xBF" + app::csvLine(app::checkLogColumns());
    for (const auto& fields : lines) {
      std::vector<std::string> record = {app::isoLocalTime(QDateTime(day, QTime(9, 30)))};
      record.insert(record.end(), fields.begin(), fields.end());
      text += app::csvLine(record);
    }
    QFile file(log.fileFor(day));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text.data(), qint64(text.size())), qint64(text.size()));
  }

  // A log line of a check of `chip` in `event` (fields after the time).
  static std::vector<std::string> logLine(const std::string& event, const std::string& chipNumber) {
    std::vector<std::string> fields(app::checkLogColumns().size() - 1);
    fields[0] = event;
    fields[1] = chipNumber;
    fields[6] = "Ok";
    fields[7] = "Gyldig";
    return fields;
  }

  QTemporaryDir emptyRoot_;
  QTemporaryDir logRoot_;
  QString logDir;
  std::unique_ptr<servicesim::ServiceSimulator> sim;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};

TEST_F(Overview, CountsEveryKindOfCheckOfTheChosenEventTodayAndSurvivesARestart) {
  startServices();
  // Yesterday this station checked 106 in the same event: that says nothing about today.
  writeLog(QDate::currentDate().addDays(-1), {logLine("4711", chip(400006))});
  openWindow();

  // Another event's check, before any start list is held.
  chooseEvent("8123-Annet løp Volda IL");
  typeAndEnter("4123451");
  EXPECT_EQ(count(), "(skjult)");

  chooseEvent("4711-Testløp Ørsta IL");
  // With an event chosen the button is there, but the count waits for a start list.
  ASSERT_TRUE(f().btoversikt->isVisible());
  EXPECT_EQ(count(), "(skjult)");
  ui::OverviewWindow* window = openOverview();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Oversikt – Testløp Ørsta IL"));
  EXPECT_FALSE(window->isModal());
  fetchFromOverview(window);
  EXPECT_EQ(w->brukernavn, "ola");
  EXPECT_EQ(w->mem.recordCount(), 7u);
  // The start list came without local checking: the switch is off and no label says otherwise.
  EXPECT_TRUE(f().onofflokal->Off());
  EXPECT_FALSE(f().lblokal->isVisible());
  EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("btHentStartliste"))->isVisible());
  EXPECT_EQ(count(), "Sjekket: 0 av 7");

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* count;
  } steps[] = {
      {"chip number", [&] { typeAndEnter("4123451"); }, "Sjekket: 1 av 7"},
      {"the same chip again", [&] { typeAndEnter("4123451"); }, "Sjekket: 1 av 7"},
      {"second chip", [&] { typeAndEnter("4123469"); }, "Sjekket: 2 av 7"},
      {"real chip number from the reader",
       [&] { w->ComDataPacket1Packet("N" + kReadAs + "\tV300\tS" + kRealChip); }, "Sjekket: 3 av 7"},
      {"owner lookup at the service", [&] { typeAndEnter(kLongChip); }, "Sjekket: 4 av 7"},
      {"no owner: registered on 105",
       [&] {
         typeAndEnter("4123477");
         ASSERT_TRUE(f().edukjent->isVisible());
         EXPECT_EQ(count(), "Sjekket: 4 av 7");  // the check that found no owner counts nobody
         QTest::keyClicks(f().edukjent, QStringLiteral("105"));
         QTest::keyClick(f().edukjent, Qt::Key_Return);
       },
       "Sjekket: 5 av 7"},
      {"a chip nobody in the list carries", [&] { typeAndEnter("4123485"); }, "Sjekket: 5 av 7"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(count(), step.count);
  }
  EXPECT_EQ(f().pbsjekket->maximum(), 7);
  EXPECT_EQ(f().pbsjekket->value(), 5);
  // Owner lookups went to the service all along.
  bool askedService = false;
  for (const auto& request : sim->requests(servicesim::SimHost::Service)) {
    askedService = askedService || request.target.find(kLongChip) != std::string::npos;
  }
  EXPECT_TRUE(askedService);
  support::saveScreenshot(w.get(), QStringLiteral("overview-count"));

  // The lists updated as the checks came, without reopening the window.
  EXPECT_EQ(tabTitle(window, ui::OverviewWindow::Unchecked), QStringLiteral("Ikke sjekket (2)"));
  EXPECT_EQ(tabTitle(window, ui::OverviewWindow::Checked), QStringLiteral("Sjekket (5)"));
  QStringList left;
  for (const QStringList& row : shownRows(window->view(ui::OverviewWindow::Unchecked))) left << row[0];
  EXPECT_EQ(left, (QStringList{"9", "106"}));
  const std::vector<QStringList> checkedBefore = shownRows(window->view(ui::OverviewWindow::Checked));

  // A restart: the new window counts the same from today's log once the list is back.
  w.reset();
  openWindow();
  EXPECT_EQ(count(), "(skjult)");
  chooseEvent("4711-Testløp Ørsta IL");
  window = openOverview();
  ASSERT_NE(window, nullptr);
  fetchFromOverview(window);
  EXPECT_EQ(count(), "Sjekket: 5 av 7");
  // The same rows, but for one mark: the registration gave 105 its chip at the service, so the
  // start list fetched after the restart lists the chip that was checked.
  std::vector<QStringList> expected = checkedBefore;
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_EQ(expected[4][5], QStringLiteral("Annen brikke enn i startlisten"));
  expected[4][5].clear();
  EXPECT_EQ(shownRows(window->view(ui::OverviewWindow::Checked)), expected);

  // Choosing the other event: no list of it is held, so the count goes and the overview offers
  // the download; back on 4711 the held list counts again.
  chooseEvent("8123-Annet løp Volda IL");
  EXPECT_EQ(count(), "(skjult)");
  EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("btHentStartliste"))->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Oversikt – Annet løp Volda IL"));
  chooseEvent("4711-Testløp Ørsta IL");
  EXPECT_EQ(count(), "Sjekket: 5 av 7");
}

TEST_F(Overview, ListsFilterAndExport) {
  startServices();
  // Checked earlier today: 4123451 found by the service on 103 (one chip for two start numbers,
  // since it is 101's chip), then 4123451 valid and at last invalid.
  std::vector<std::string> invalid = logLine("4711", "4123451");
  invalid[6] = "Ikke Gyldig brikke";
  invalid[7] = "Ugyldig";
  std::vector<std::string> shared = logLine("4711", "4123451");
  shared[8] = "Tjenesten";
  shared[9] = "103";
  writeLog(QDate::currentDate(), {shared, logLine("4711", "4123451"), invalid});
  openWindow();
  chooseEvent("4711-Testløp Ørsta IL");
  ui::OverviewWindow* window = openOverview();
  ASSERT_NE(window, nullptr);
  fetchFromOverview(window);
  EXPECT_EQ(count(), "Sjekket: 2 av 7");

  // Unchecked, by start number (9 before 102): number, first name, last name, chips.
  QTableView* unchecked = window->view(ui::OverviewWindow::Unchecked);
  const std::vector<QStringList> rows = shownRows(unchecked);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (QStringList{"9", "Tidlig", "Start", QString::fromStdString(chip(400009))}));
  EXPECT_EQ(rows[1], (QStringList{"102", "Kari", "Nord", "4123469"}));
  EXPECT_EQ(rows[4][0], QStringLiteral("106"));

  // Checked: number, name, time of the first check, chips, last verdict, mark.
  const std::vector<QStringList> checked = shownRows(window->view(ui::OverviewWindow::Checked));
  ASSERT_EQ(checked.size(), 2u);
  EXPECT_EQ(checked[0], (QStringList{"101", "Åse Bjørnstad", "09:30:00", "4123451", "Ikke Gyldig brikke",
                                     "Samme brikke på flere startnr"}));
  EXPECT_EQ(checked[1], (QStringList{"103", "Per Berg", "09:30:00", "4123451", "Ok",
                                     "Annen brikke enn i startlisten; Samme brikke på flere startnr"}));

  // The filter: digits match the start of a start number, words the names in any case.
  auto* filter = window->findChild<QLineEdit*>(QStringLiteral("filter"));
  ASSERT_NE(filter, nullptr);
  struct FilterCase {
    QString text;
    QStringList startnrs;
  } cases[] = {
      {"10", {"102", "104", "105", "106"}},
      {"9", {"9"}},
      {"løper", {"105"}},
      {"LANG brikke", {"104"}},
      {"  ", {"9", "102", "104", "105", "106"}},
  };
  for (const FilterCase& c : cases) {
    filter->clear();
    QTest::keyClicks(filter, c.text);
    QStringList shown;
    for (const QStringList& row : shownRows(unchecked)) shown << row[0];
    EXPECT_EQ(shown, c.startnrs) << c.text.toStdString();
  }
  filter->clear();
  QTest::keyClicks(filter, QStringLiteral("løper"));
  support::saveScreenshot(window, QStringLiteral("overview-filter"));

  // Export of the unchecked tab: the whole list by start number, whatever the filter shows.
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const QString path = out.path() + QStringLiteral("/ikke.csv");
  EXPECT_EQ(w->startOverview().defaultExportName(ui::OverviewWindow::Unchecked, QDate(2026, 5, 17)),
            QStringLiteral("ikke-sjekket-4711-2026-05-17.csv"));
  {
    ModalDriver driver;
    driver.then(ModalDriver::all({ModalDriver::setText(QStringLiteral("fileNameEdit"), path), ModalDriver::pressEnter()}));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btEksporter")), Qt::LeftButton);
    ASSERT_EQ(driver.handled(), 1);
    EXPECT_TRUE(driver.seen()[0].texts.contains(
        QStringLiteral("ikke-sjekket-4711-") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
        QStringLiteral(".csv")));
  }
  const logtest::Rows exported = logtest::parseCsv(logtest::fileBytes(path));
  ASSERT_EQ(exported.size(), 6u);
  EXPECT_EQ(exported[0], (std::vector<std::string>{"Startnr", "Fornavn", "Etternavn", "Brikke"}));
  EXPECT_EQ(exported[1], (std::vector<std::string>{"9", "Tidlig", "Start", chip(400009)}));
  EXPECT_EQ(exported[3], (std::vector<std::string>{"104", "Lang", "Brikkesen", kLongChip.substr(0, 10)}));
  EXPECT_EQ(exported[4], (std::vector<std::string>{"105", "Ny", "Løper", ""}));

  // The checked tab, with the formula guard on a verdict a spreadsheet would run.
  const QString checkedPath = out.path() + QStringLiteral("/sjekket.csv");
  window->findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(ui::OverviewWindow::Checked);
  std::vector<std::string> formula = logLine("4711", "4123469");
  formula[6] = "=HYPERLINK(\"x\";\"y\")";
  w->startOverview().record(QDateTime::currentDateTime(), formula);
  ASSERT_TRUE(w->startOverview().exportTab(ui::OverviewWindow::Checked, checkedPath).empty());
  const logtest::Rows exportedChecked = logtest::parseCsv(logtest::fileBytes(checkedPath));
  ASSERT_EQ(exportedChecked.size(), 4u);
  EXPECT_EQ(exportedChecked[0][2], "Første sjekk");
  EXPECT_EQ(exportedChecked[2][0], "102");
  EXPECT_EQ(exportedChecked[2][4], "'=HYPERLINK(\"x\";\"y\")");

  // A folder that does not exist: the export says so and writes nothing.
  const std::string error = w->startOverview().exportTab(ui::OverviewWindow::Checked, out.path() + "/mangler/x.csv");
  EXPECT_NE(error.find(formats::W("Listen kan ikke lagres")), std::string::npos) << error;
}

TEST_F(Overview, NoListIsHeldAfterACancelledLoginOrAFailedDownload) {
  startServices();
  openWindow();
  chooseEvent("4711-Testløp Ørsta IL");
  ui::OverviewWindow* window = openOverview();
  ASSERT_NE(window, nullptr);
  auto* fetch = window->findChild<QPushButton*>(QStringLiteral("btHentStartliste"));
  sim->clearRequests();
  {
    ModalDriver driver;
    driver.then(ModalDriver::clickButton(QStringLiteral("CancelBtn")));
    QTest::mouseClick(fetch, Qt::LeftButton);
    EXPECT_EQ(driver.handled(), 1);
  }
  EXPECT_TRUE(sim->requests(servicesim::SimHost::Event).empty());
  EXPECT_EQ(count(), "(skjult)");
  EXPECT_TRUE(fetch->isVisible());

  // Logged in: the list comes. A reload that fails drops it, as it drops the participant table,
  // so the overview never counts against a list that is gone.
  w->brukernavn = "ola";
  w->passord = "hemmelig 1";
  QTest::mouseClick(fetch, Qt::LeftButton);
  EXPECT_EQ(count(), "Sjekket: 0 av 7");
  EXPECT_FALSE(fetch->isVisible());
  sim->setFaults(servicesim::SimHost::Event, {.status = 500});
  {
    ModalDriver driver;
    driver.then(ModalDriver::clickButton(QStringLiteral("OkButton")));
    QTest::mouseClick(f().splokalhent, Qt::LeftButton);
    ASSERT_EQ(driver.handled(), 1);
    const QString shown = driver.seen()[0].texts.join(QLatin1Char(' '));
    EXPECT_TRUE(shown.contains(QStringLiteral("500"))) << shown.toStdString();
  }
  EXPECT_EQ(count(), "(skjult)");
  EXPECT_TRUE(fetch->isVisible());
  EXPECT_EQ(tabTitle(window, ui::OverviewWindow::Unchecked), QStringLiteral("Ikke sjekket (0)"));
}

TEST_F(Overview, TwentyThousandParticipants) {
  startServices(20000 - 7);
  // 8,000 of them checked earlier today, one in fifty with an invalid chip.
  std::vector<std::vector<std::string>> lines;
  for (int i = 0; i < 8000; ++i) {
    lines.push_back(logLine("4711", chip(500000 + (i * 7) % 19993)));
    if (i % 50 == 0) {
      lines.back()[6] = "Ikke Gyldig brikke";
      lines.back()[7] = "Ugyldig";
    }
  }
  writeLog(QDate::currentDate(), lines);
  openWindow();
  chooseEvent("4711-Testløp Ørsta IL");
  w->brukernavn = "ola";
  w->passord = "hemmelig 1";
  ui::OverviewWindow* window = openOverview();
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btHentStartliste")), Qt::LeftButton);
  EXPECT_EQ(count(), "Sjekket: 8000 av 20000");
  EXPECT_EQ(tabTitle(window, ui::OverviewWindow::Unchecked), QStringLiteral("Ikke sjekket (12000)"));
  EXPECT_EQ(tabTitle(window, ui::OverviewWindow::Checked), QStringLiteral("Sjekket (8000)"));
  typeAndEnter(chip(500000 + 19990));  // not among the 8,000
  EXPECT_EQ(count(), "Sjekket: 8001 av 20000");
  EXPECT_EQ(tabTitle(window, ui::OverviewWindow::Checked), QStringLiteral("Sjekket (8001)"));
  support::saveScreenshot(w.get(), QStringLiteral("overview-count-20k"));
  support::saveScreenshot(window, QStringLiteral("overview-unchecked-20k"));
  window->findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(ui::OverviewWindow::Checked);
  support::saveScreenshot(window, QStringLiteral("overview-checked-20k"));
}

}  // namespace
