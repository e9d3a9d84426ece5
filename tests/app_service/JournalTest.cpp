// The battery journal inside the check: the verdict rows, the number sent, when it is not asked,
// and a failure that ends the check in the error box.
#include "ServiceWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"

namespace appservicetest {
namespace {

using formats::W;
using servicesim::SimHost;
using support::ModalDriver;

class Journal : public ServiceWindow {
 protected:
  void SetUp() override {
    ServiceWindow::SetUp();
    chooseTestEvent();
    sim->clearRequests();
  }

  std::vector<std::string> journalTargets() const {
    std::vector<std::string> targets;
    for (const auto& request : requests(SimHost::Journal)) targets.push_back(request.target);
    return targets;
  }
};

constexpr const char* kJournalPath = "/brenu/get_last_journalentries.php?Y=";

TEST_F(Journal, TooOldChipsAreJudgedByTheJournalThenByTheOwner) {
  struct Row {
    const char* name;
    std::string field;
    std::string realNumber;
    std::string askedFor;  // the number in the journal query
    bool replaced;
    std::string startNumber;
  };
  const std::vector<Row> rows = {
      {"replaced", "3500006", "", "3500006", true, "102"},
      {"not replaced", "3500014", "", "3500014", false, "103"},
      // A reading: the journal gets the real number, the owner lookup the field.
      {"reading with a replaced battery", "4123451", "3500006", "3500006", true, "101"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim->clearRequests();
    checkWith(row.field, row.realNumber);
    EXPECT_EQ(journalTargets(), std::vector<std::string>{kJournalPath + row.askedFor});
    const auto owner = requests(SimHost::Service);
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner[0].target, "/getTagOwner?eventUID=4711&bib=" + row.field);

    EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
    EXPECT_FALSE(f().bt_sjekkerbatteribytte->isVisible());
    EXPECT_EQ(f().btBatteri_er_bytett->isVisible(), row.replaced);
    EXPECT_EQ(f().bt_batteri_er_ikke_byttet->isVisible(), !row.replaced);
    EXPECT_EQ(w->alderok, row.replaced);
    EXPECT_EQ(f().pnOk->isVisible(), row.replaced);
    EXPECT_EQ(f().pnUgyldig->isVisible(), !row.replaced);
    EXPECT_FALSE(f().lbLbrikkenerok->isVisible());
    // Found, but still too old by its number: light red either way.
    EXPECT_EQ(f().lbStartnr->caption(), row.startNumber);
    EXPECT_EQ(f().pnEier->color(), kLightRed);
    EXPECT_TRUE(w->Timer1.enabled());
    if (row.replaced && row.realNumber.empty()) support::saveScreenshot(w.get(), "journal-replaced");
  }
}

// The same verdict rows when the owner comes from the participant table instead of the service.
TEST_F(Journal, TooOldChipsFoundInTheParticipantTable) {
  f().onofflokal->setOff(false);
  w->mem.open();
  w->mem.append("102", "Gammel", "Byttet", "3500006", "");
  w->mem.append("103", "Gammel", "Ubyttet", "3500014", "");
  for (const bool replaced : {true, false}) {
    SCOPED_TRACE(replaced);
    sim->clearRequests();
    checkWith(replaced ? "3500006" : "3500014");
    EXPECT_EQ(journalTargets().size(), 1u);
    EXPECT_TRUE(requests(SimHost::Service).empty());  // the owner came from the table
    EXPECT_EQ(f().lbStartnr->caption(), replaced ? "102" : "103");
    EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
    EXPECT_EQ(f().btBatteri_er_bytett->isVisible(), replaced);
    EXPECT_EQ(f().bt_batteri_er_ikke_byttet->isVisible(), !replaced);
    EXPECT_EQ(f().pnOk->isVisible(), replaced);
    EXPECT_EQ(f().pnUgyldig->isVisible(), !replaced);
    EXPECT_FALSE(f().lbLbrikkenerok->isVisible());
    EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok");
    EXPECT_EQ(f().pnEier->color(), kLightRed);
  }
}

TEST_F(Journal, NotAskedWithTheSwitchOffOrForAChipThatPasses) {
  f().NLDOnOffEmit->setOff(true);
  checkWith("3500006");
  EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
  EXPECT_TRUE(f().pnUgyldig->isVisible());
  EXPECT_FALSE(f().btBatteri_er_bytett->isVisible());
  EXPECT_FALSE(f().bt_batteri_er_ikke_byttet->isVisible());

  f().NLDOnOffEmit->setOff(false);
  checkWith("4123451");
  checkWith("1234");
  EXPECT_TRUE(journalTargets().empty());
  EXPECT_EQ(requests(SimHost::Service).size(), 3u);
}

TEST_F(Journal, FailureEndsTheCheckInTheErrorBoxBeforeTheOwnerLookup) {
  sim->setFaults(SimHost::Journal, servicesim::SimFaults{.status = 503});
  ModalDriver driver;
  driver.then(ModalDriver::clickButton("OK"));
  typeAndEnter("3500006");
  ASSERT_EQ(driver.handled(), 1);
  EXPECT_TRUE(driver.seen()[0].shows(QStringLiteral("HTTP/1.1 503 Service Unavailable.")))
      << driver.seen()[0].texts.join(" | ").toStdString();
  EXPECT_EQ(journalTargets().size(), 1u);
  EXPECT_TRUE(requests(SimHost::Service).empty());
  EXPECT_FALSE(timersRunning());
  // No stale "Sjekker batteribytte...": the request is over.
  EXPECT_FALSE(f().bt_sjekkerbatteribytte->isVisible());
  EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
  EXPECT_TRUE(f().pnUgyldig->isVisible());
  EXPECT_FALSE(f().pnEier->isVisible());
  support::saveScreenshot(w.get(), "journal-failed");

  // The station goes on: the next check asks again.
  sim->clearFaults();
  typeAndEnter("3500006");
  EXPECT_TRUE(f().btBatteri_er_bytett->isVisible());
  EXPECT_FALSE(f().bt_sjekkerbatteribytte->isVisible());
  EXPECT_EQ(driver.seen().size(), 1u);
}

TEST_F(Journal, OnlyTheExactMarkerMeansReplaced) {
  CannedReplyServer& journal = canned();
  openWindow({}, {}, journal.url());
  // No event chosen: the check ends after the age test.
  struct Row {
    std::string reply;
    bool replaced;
  };
  const std::vector<Row> rows = {
      {"Journal for 3500014\n2024-04-17 Replaced battery (CR2032)\n2024-04-18 Checked\n", true},
      {"Replaced battery", true},
      {"replaced battery\nREPLACED BATTERY\nReplaced  battery\n", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    journal.setReply(row.reply, "text/plain");
    checkWith("3500014");
    EXPECT_EQ(f().btBatteri_er_bytett->isVisible(), row.replaced);
    EXPECT_EQ(f().pnOk->isVisible(), row.replaced);
    EXPECT_EQ(f().pnUgyldig->isVisible(), !row.replaced);
    EXPECT_FALSE(timersRunning());
  }
  EXPECT_EQ(journal.targets().size(), rows.size());
  EXPECT_EQ(journal.targets().back(), std::string(kJournalPath) + "3500014");

  // The number goes into the query as one encoded value: a sign in the reader's real number is
  // not read as a blank.
  journal.setReply("", "text/plain");
  checkWith("1234566", "+500001");
  EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
  EXPECT_EQ(journal.targets().back(), std::string(kJournalPath) + "%2B500001");
}

}  // namespace
}  // namespace appservicetest
