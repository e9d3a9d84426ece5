// A main window against the service simulator, started in-process on ephemeral ports before the
// window, so that start-up already loads the event list from it.
#pragma once

#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/StationStart.h"
#include "CannedReplyServer.h"
#include "ServiceSimulator.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

namespace appservicetest {

// UTF-8, as the services send it. Chip numbers: 4123451 found, 4123469 a relay runner, 4123485
// on the leg that is not shown, 4123477 known without owner, 4123493 unknown; 3500006 and
// 3500014 too old (battery replaced and not), 1234 a rental chip.
inline constexpr const char* kFixture = R"({
  "users": [{"username": "ola", "password": "hemmelig"}],
  "events": [
    {"UID": 4711, "Name": "Testløp", "ArrangorName": "Ørsta IL", "participants": [
      {"startnummer": 101, "fornavn": "Åse", "etternavn": "Bjørnstad", "klubbnavn": "Ørsta IL",
       "chipid": "4123451", "chipid2": null, "erstafettdeltaker": "0", "sortering": "1",
       "etappenavn": ""},
      {"startnummer": 12, "fornavn": "Kari", "etternavn": "Nordmann", "klubbnavn": "Sørøya IL",
       "chipid": "4123469", "erstafettdeltaker": "1", "sortering": "3", "etappenavn": "Langetappe"},
      {"startnummer": 13, "fornavn": "Per", "etternavn": "Hemmelig", "klubbnavn": "Skjult IL",
       "chipid": "4123485", "erstafettdeltaker": "1", "sortering": "2",
       "etappenavn": "Zodavudedoveveved"},
      {"startnummer": 102, "fornavn": "Gammel", "etternavn": "Byttet", "klubbnavn": "Eldre IL",
       "chipid": "3500006", "erstafettdeltaker": "0"},
      {"startnummer": 103, "fornavn": "Gammel", "etternavn": "Ubyttet", "klubbnavn": "Eldre IL",
       "chipid": "3500014", "erstafettdeltaker": "0"},
      {"startnummer": 104, "fornavn": "Leie", "etternavn": "Brikke", "klubbnavn": "Arrangøren",
       "chipid": "1234", "erstafettdeltaker": "0"}
    ]},
    {"UID": "4712", "Name": "Natt-løp", "ArrangorName": null},
    {"UID": 4713, "Name": 2.5, "ArrangorName": "Tall IL"}
  ],
  "knownChips": ["4123477"],
  "replacedChips": ["3500006"]
})";

class ServiceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emptyRoot_.isValid());
    startSimulator(kFixture);
    openWindow();
  }

  void TearDown() override {
    w.reset();
    canned_.reset();
    sim.reset();
  }

  // A server answering word for word what a test sets, for the shapes of reply the simulator does
  // not send. It outlives the window, whose clients may keep a connection to it open.
  CannedReplyServer& canned() {
    if (!canned_) canned_ = std::make_unique<CannedReplyServer>();
    return *canned_;
  }

  // A fresh simulator holding `fixture`; the window, if any, is closed first.
  void startSimulator(const std::string& fixture) {
    w.reset();
    sim.reset();
    servicesim::ServiceSimulator::Options options;
    options.fixtureText = fixture;
    sim = std::make_unique<servicesim::ServiceSimulator>(options);
  }

  // A fresh window; a host address left empty is the simulator's.
  void openWindow(std::string eventUrl = {}, std::string serviceUrl = {}, std::string journalUrl = {}) {
    w.reset();
    // Discovery and the port look into an empty tree: no reader.
    qputenv("BRIKKESJEKK_SYSFS_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_EVENT_URL", QByteArray::fromStdString(eventUrl.empty() ? sim->eventUrl() : eventUrl));
    qputenv("BRIKKESJEKK_SERVICE_URL",
            QByteArray::fromStdString(serviceUrl.empty() ? sim->serviceUrl() : serviceUrl));
    qputenv("BRIKKESJEKK_JOURNAL_URL",
            QByteArray::fromStdString(journalUrl.empty() ? sim->journalUrl() : journalUrl));
    qputenv("BRIKKESJEKK_CA_FILE", QByteArray::fromStdString(sim->caFile().string()));
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }

  const ui::MainForm& f() const { return w->controls(); }

  std::vector<std::string> boxItems() const {
    std::vector<std::string> items;
    for (int i = 0; i < f().cbeventuid->count(); ++i) {
      items.push_back(formats::utf8ToCp1252(f().cbeventuid->itemText(i).toStdString()));
    }
    return items;
  }

  // Gives `widget` the focus with the window active, as after a click into it.
  void focusOn(QWidget* widget) {
    if (!w->isActiveWindow()) {
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    widget->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000));
  }

  // The operator picks item `index` of the event box with the arrow keys.
  void pickEvent(int index) {
    ui::ComboBox* box = f().cbeventuid;
    focusOn(box);
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
  }

  // Event 4711 chosen as the operator chooses it.
  void chooseTestEvent() {
    pickEvent(0);
    pickEvent(1);
    ASSERT_EQ(f().edArruid->caption(), "4711");
  }

  // A check started with the field text and the reader's real number as given.
  void checkWith(const std::string& fieldText, const std::string& realNumber = {}) {
    f().Edit1->setCaption(fieldText);
    w->ektebrikkenr = realNumber;
    w->Button1Click();
  }

  // Types a chip number into a freshly entered field and presses Enter, as an operator does; the
  // check runs under the window's one catch point.
  void typeAndEnter(const std::string& text) {
    focusOn(f().Edit1);
    f().Edit1->setCaption("");
    QTest::keyClicks(f().Edit1, QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    QTest::keyClick(f().Edit1, Qt::Key_Return);
  }

  std::vector<servicesim::RecordedRequest> requests(servicesim::SimHost host) const {
    return sim->requests(host);
  }

  bool timersRunning() const { return w->Timer1.enabled() || w->Timer2.enabled(); }

  // The owner panel's texts, top to bottom.
  std::vector<std::string> ownerTexts() const {
    return {f().lbStartnr->caption(), f().lbfornavn->caption(), f().lbetternavn->caption(),
            f().lbklubbnavn->caption()};
  }

  QTemporaryDir emptyRoot_;
  std::unique_ptr<servicesim::ServiceSimulator> sim;
  std::unique_ptr<CannedReplyServer> canned_;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};

inline const QColor kGreen(0x00, 0x80, 0x00);
inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kLightRed(0xFF, 0x80, 0x80);
inline const QColor kYellow(0xFF, 0xFF, 0x00);

}  // namespace appservicetest
