// A main window against the service simulator, logging into a folder of the test's own, with a
// sound player that records what it is asked to play.
#pragma once

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/StationStart.h"
#include "CsvFile.h"
#include "ServiceSimulator.h"
#include "app/CheckLog.h"
#include "app/TfBrenuReridavuzuv.h"
#include "app/VerdictSound.h"
#include "formats/Cp1252.h"
#include "support/Operator.h"
#include "support/Screenshot.h"
#include "support/SimulatedServices.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

namespace logtest {

// UTF-8, as the services send it. 4123451 has an owner; 3500006 is too old with a replaced
// battery; 1234 is a rental chip; 4123477 is known but carried by nobody, and start number 105
// has no chip yet.
inline constexpr const char* kFixture = R"({
  "users": [{"username": "ola", "password": "hemmelig 1"}],
  "events": [
    {"UID": 4711, "Name": "Testløp", "ArrangorName": "Ørsta IL", "participants": [
      {"startnummer": 101, "fornavn": "Åse", "etternavn": "Bjørnstad", "klubbnavn": "Ørsta IL",
       "chipid": "4123451", "erstafettdeltaker": "0", "sortering": "1", "etappenavn": ""},
      {"startnummer": 102, "fornavn": "Gammel", "etternavn": "Byttet", "klubbnavn": "Eldre; \"IL\"",
       "chipid": "3500006", "erstafettdeltaker": "0", "sortering": "1", "etappenavn": ""},
      {"startnummer": 104, "fornavn": "Leie", "etternavn": "Brikke", "klubbnavn": "Arrangøren",
       "chipid": "1234", "erstafettdeltaker": "0", "sortering": "1", "etappenavn": ""},
      {"startnummer": 105, "fornavn": "Ny", "etternavn": "Løper", "klubbnavn": "Sørøya IL",
       "chipid": "", "erstafettdeltaker": "0", "sortering": "1", "etappenavn": ""}
    ]}
  ],
  "knownChips": ["4123477"],
  "replacedChips": ["3500006"]
})";

// Remembers every sound the window asks for.
class RecordingPlayer : public app::VerdictPlayer {
 public:
  explicit RecordingPlayer(std::vector<app::VerdictSound>* played) : played_(played) {}
  void play(app::VerdictSound sound) override { played_->push_back(sound); }

 private:
  std::vector<app::VerdictSound>* played_;
};

class LogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emptyRoot_.isValid());
    ASSERT_TRUE(logRoot_.isValid());
    logDir = logRoot_.path() + QStringLiteral("/logg");
    servicesim::ServiceSimulator::Options options;
    options.fixtureText = kFixture;
    sim = std::make_unique<servicesim::ServiceSimulator>(options);
  }

  void TearDown() override {
    w.reset();
    sim.reset();
  }

  // A window logging into `folder`; with `services` false no host is set, so the event box
  // reads "Ikke kontakt med server" and every check ends at the event gate.
  void openWindow(const QString& folder, bool services = true) {
    w.reset();
    qputenv("BRIKKESJEKK_SYSFS_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_LOG_DIR", folder.toUtf8());
    if (services) {
      support::pointStationAt(*sim);
    } else {
      qunsetenv("BRIKKESJEKK_EVENT_URL");
      qunsetenv("BRIKKESJEKK_SERVICE_URL");
      qunsetenv("BRIKKESJEKK_JOURNAL_URL");
      // An earlier test's simulator took its CA file with it; a stale path is a start-up problem.
      qunsetenv("BRIKKESJEKK_CA_FILE");
    }
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    played.clear();
    w->setVerdictPlayer(std::make_unique<RecordingPlayer>(&played));
    ASSERT_TRUE(support::showAndStart(*w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }

  const ui::MainForm& f() const { return w->controls(); }

  // Event 4711 chosen as the selection leaves it.
  void chooseEvent() {
    f().cbeventuid->setCaption(formats::W("4711-Testløp Ørsta IL"));
    f().edArruid->setCaption("4711");
  }

  // Types a chip number into a freshly entered field and presses Enter, as an operator does.
  void typeAndEnter(const std::string& text) {
    support::typeAndEnter(f().Edit1, text);
  }

  QString todaysFile() const { return w->checkLog().fileFor(QDate::currentDate()); }

  // The log's records once everything queued is on disk.
  Rows logRows() {
    w->checkLog().waitUntilWritten();
    return parseCsv(fileBytes(todaysFile()));
  }

  void screenshot(const char* name) { support::saveScreenshot(w.get(), QString::fromLatin1(name)); }

  QTemporaryDir emptyRoot_;
  QTemporaryDir logRoot_;
  QString logDir;
  std::unique_ptr<servicesim::ServiceSimulator> sim;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
  std::vector<app::VerdictSound> played;
};

}  // namespace logtest
