// A main window whose three service addresses point at a service simulator started in-process on
// loopback, with a start list fixture; helpers to drive the local check switch and read requests.
#pragma once

#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/StationStart.h"
#include "ServiceSimulator.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "support/ModalDriver.h"
#include "support/Operator.h"
#include "support/Screenshot.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"
#include "ui/Text.h"

namespace startlisttest {

inline constexpr const char* kStartListPath = "/FartlekWS/FLEventService.svc/v1/LTSGetEventData";
inline constexpr const char* kSetChipsPath = "/FartlekWS/FLEVentService.svc/v1/setChips";

// A last name of 120 characters: the table keeps its first 100.
inline std::string longLastName() {
  std::string name;
  for (int i = 0; name.size() < 120; ++i) name += static_cast<char>('a' + i % 26);
  return name;
}

// UTF-8, as the services send it. Event 4711 has three participants of different shapes, 5000
// none; chip 4123477 is known to the service but carried by nobody.
inline std::string simFixture() {
  return R"({
  "users": [{"username": "ola", "password": "hemmelig 1"}, {"username": "kåre", "password": "æøå"}],
  "events": [
    {"UID": 4711, "Name": "Testløp", "ArrangorName": "Ørsta IL", "participants": [
      {"startnummer": 101, "fornavn": "Åse", "etternavn": "Bjørnstad", "klubbnavn": "Ørsta IL",
       "chipid": "4123451", "chipid2": null, "erstafettdeltaker": "0", "sortering": "1",
       "etappenavn": ""},
      {"startnummer": "102", "fornavn": "Per", "etternavn": ")" +
         longLastName() + R"(", "klubbnavn": "Bækkelaget SK",
       "chipid": "4123469", "chipid2": "4200028", "erstafettdeltaker": "0", "sortering": "1",
       "etappenavn": ""},
      {"startnummer": 12.5, "fornavn": "Desi", "etternavn": "Mal", "klubbnavn": "",
       "chipid": 4200036, "chipid2": "", "erstafettdeltaker": "0", "sortering": "1",
       "etappenavn": ""}
    ]},
    {"UID": 5000, "Name": "Tomt løp", "ArrangorName": "Ingen", "participants": []}
  ],
  "knownChips": ["4123477"],
  "replacedChips": []
})";
}

class StartListWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emptyRoot_.isValid());
    ASSERT_TRUE(dataDir_.isValid());
    // Each test's outbox and check log of its own: a registration kept by one test must not be
    // waiting in the next one's window.
    qputenv("BRIKKESJEKK_DATA_DIR", dataDir_.path().toUtf8());
    qputenv("BRIKKESJEKK_LOG_DIR", dataDir_.path().toUtf8());
    // No reader: discovery and the port look into an empty tree.
    qputenv("BRIKKESJEKK_SYSFS_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", emptyRoot_.path().toUtf8());
    servicesim::ServiceSimulator::Options options;
    options.fixtureText = simFixture();
    sim = std::make_unique<servicesim::ServiceSimulator>(options);
    useHosts(sim->eventUrl(), sim->serviceUrl());
    ASSERT_NO_FATAL_FAILURE(createWindow());
  }

  void TearDown() override { w.reset(); }

  // The addresses a window created afterwards uses; the journal always goes to the simulator.
  void useHosts(const std::string& eventUrl, const std::string& serviceUrl) {
    qputenv("BRIKKESJEKK_EVENT_URL", QByteArray::fromStdString(eventUrl));
    qputenv("BRIKKESJEKK_SERVICE_URL", QByteArray::fromStdString(serviceUrl));
    qputenv("BRIKKESJEKK_JOURNAL_URL", QByteArray::fromStdString(sim->journalUrl()));
    qputenv("BRIKKESJEKK_CA_FILE", QByteArray::fromStdString(sim->caFile().string()));
  }

  // A new window with the addresses set now; requests of its start-up are forgotten.
  void createWindow() {
    w.reset();
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    sim->clearRequests();
  }

  const ui::MainForm& f() const { return w->controls(); }

  // An event chosen in the event box, as the selection leaves it.
  void chooseEvent(const std::string& uid = "4711") {
    f().cbeventuid->setCaption(uid + formats::W("-Testløp Ørsta IL"));
    f().edArruid->setCaption(uid);
  }

  // The unknown-chip entry as the owner lookup leaves it for a chip nobody carries, with a start
  // number typed into it.
  void showUnknownChipEntry(const std::string& bib, const std::string& chip = "4123477") {
    chooseEvent();
    f().Edit1->setCaption(chip);
    f().pnEier->show();
    f().lbukjent->show();
    f().edukjent->show();
    f().btukjent->show();
    f().edukjent->setCaption(bib);
    // The lookup leaves the focus in the start number field.
    f().edukjent->setFocus();
    QTest::qWait(0);
  }

  bool entryVisible() const {
    return f().lbukjent->isVisible() && f().edukjent->isVisible() && f().btukjent->isVisible();
  }
  bool entryHidden() const {
    return !f().lbukjent->isVisible() && !f().edukjent->isVisible() && !f().btukjent->isVisible();
  }

  void holdCredentials(const std::string& user = "ola", const std::string& password = "hemmelig 1") {
    w->brukernavn = user;
    w->passord = password;
  }

  // A press and release on the switch's thumb flips it and clicks; beside the thumb it only clicks.
  void clickSwitchThumb() {
    QTest::mouseClick(f().onofflokal, Qt::LeftButton, {}, f().onofflokal->thumbRect().center());
  }
  void clickSwitchBeside() {
    QTest::mouseClick(f().onofflokal, Qt::LeftButton, {}, f().onofflokal->textRect().center());
  }
  void clickReload() { QTest::mouseClick(f().splokalhent, Qt::LeftButton); }
  bool switchOn() const { return !f().onofflokal->Off(); }

  // Types a chip number into a freshly entered field and presses Enter, as an operator does.
  void typeAndEnter(const std::string& text) {
    support::typeAndEnter(f().Edit1, text);
  }

  std::vector<servicesim::RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<servicesim::RecordedRequest> found;
    for (auto& request : sim->requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }

  static std::string param(const servicesim::RecordedRequest& request, const std::string& key) {
    for (const auto& [k, v] : request.params) {
      if (k == key) return v;
    }
    ADD_FAILURE() << "no query key " << key << " in " << request.target;
    return {};
  }

  // The service login form answered with typed values and "Ok".
  static support::ModalDriver::Action loginFormOk(const QString& user, const QString& password) {
    using support::ModalDriver;
    return ModalDriver::all({ModalDriver::setText("LabeledEdit1", user),
                             ModalDriver::setText("LabeledEdit2", password),
                             ModalDriver::clickButton("LMDButton1")});
  }

  // Station text for comparing with what a dialog showed.
  static QString qt(const std::string& cp1252) { return ui::toQt(cp1252); }

  void screenshot(const char* name) { support::saveScreenshot(w.get(), QString::fromLatin1(name)); }

  QTemporaryDir emptyRoot_;
  QTemporaryDir dataDir_;
  std::unique_ptr<servicesim::ServiceSimulator> sim;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};

}  // namespace startlisttest
