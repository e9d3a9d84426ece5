// Registering a chip that the service knows no owner for, from the unknown-chip entry, over real
// sockets against the in-process service simulator.

#include "support/ClosedPort.h"
#include "ScriptedHost.h"
#include "StartListWindowFixture.h"
#include "app/OutboxStore.h"
#include "service/ServiceClients.h"

namespace {

using servicesim::SimFaults;
using servicesim::SimHost;
using startlisttest::kSetChipsPath;
using startlisttest::StartListWindow;
using support::ModalDriver;

using support::closedPort;

class Registration : public StartListWindow {
 protected:
  void clickRegister() { QTest::mouseClick(f().btukjent, Qt::LeftButton); }
};

TEST_F(Registration, LoginDialogFirstWhenNoUserNameThenTheTypedCredentialsAreSent) {
  showUnknownChipEntry("101");
  f().Lbst->hide();
  ModalDriver driver;
  driver.then([](QWidget* dialog) {
    support::saveScreenshot(dialog, "registration-login-dialog");
    ModalDriver::all({ModalDriver::setText("UserNameEdit", "ola"),
                      ModalDriver::setText("PasswordEdit", "hemmelig 1"),
                      ModalDriver::clickButton("OkBtn")})(dialog);
  });
  clickRegister();

  ASSERT_EQ(driver.handled(), 1);
  EXPECT_EQ(driver.unanswered(), 0);
  EXPECT_EQ(driver.seen()[0].objectName, "TJvLoginForm");
  EXPECT_EQ(w->brukernavn, "ola");
  EXPECT_EQ(w->passord, "hemmelig 1");
  const auto requests = requestsTo(kSetChipsPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].requestLine,
            std::string("GET ") + kSetChipsPath +
                "?username=ola&password=hemmelig%201&eventUID=4711&bib=101&chip2=4123477 HTTP/1.1");
  EXPECT_TRUE(entryHidden());
  EXPECT_TRUE(f().Lbst->isVisible());
  // The owner lookup that follows names the participant the chip now belongs to.
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  EXPECT_EQ(f().lbfornavn->caption(), formats::W("Åse"));
  EXPECT_EQ(f().lbetternavn->caption(), formats::W("Bjørnstad"));
  screenshot("registration-done");

  // The credentials stay: the next registration asks for nothing.
  ModalDriver second;
  showUnknownChipEntry("102", "4123485");
  clickRegister();
  EXPECT_TRUE(second.seen().empty());
  ASSERT_EQ(requestsTo(kSetChipsPath).size(), 2u);
  EXPECT_EQ(param(requestsTo(kSetChipsPath)[1], "chip2"), "4123485");
  EXPECT_EQ(param(requestsTo(kSetChipsPath)[1], "bib"), "102");
}

TEST_F(Registration, NoUserNameAfterTheLoginDialogStops) {
  struct Row {
    const char* name;
    ModalDriver::Action answer;
  };
  const Row rows[] = {
      {"Cancel", ModalDriver::all({ModalDriver::setText("UserNameEdit", "ola"),
                                   ModalDriver::clickButton("CancelBtn")})},
      {"Esc", ModalDriver::all({ModalDriver::setText("UserNameEdit", "ola"),
                                ModalDriver::pressEscape()})},
      {"OK with an empty user name",
       ModalDriver::all({ModalDriver::setText("PasswordEdit", "hemmelig 1"),
                         ModalDriver::clickButton("OkBtn")})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w->brukernavn.clear();
    showUnknownChipEntry("101");
    f().Lbst->hide();
    ModalDriver driver;
    driver.then(row.answer);
    clickRegister();
    ASSERT_EQ(driver.handled(), 1);
    EXPECT_EQ(driver.unanswered(), 0);
    EXPECT_EQ(w->brukernavn, "");
    EXPECT_TRUE(sim->requests(SimHost::Service).empty());
    EXPECT_TRUE(entryVisible());
    EXPECT_FALSE(f().Lbst->isVisible());  // nothing on screen changed
  }
}

TEST_F(Registration, UnknownStartNumberShowsTheMessageBox) {
  holdCredentials();
  for (const char* bib : {"999", ""}) {
    SCOPED_TRACE(bib);
    showUnknownChipEntry(bib);
    ModalDriver driver;
    bool entryStillShownAtTheBox = false;
    driver.then([&](QWidget* box) {
      entryStillShownAtTheBox = entryVisible();
      support::saveScreenshot(box, "registration-unknown-bib");
      ModalDriver::clickButton("OK")(box);
    });
    clickRegister();
    ASSERT_EQ(driver.handled(), 1);
    EXPECT_EQ(driver.seen()[0].objectName, "MessageBox");
    EXPECT_EQ(driver.seen()[0].title, "Brenu Vavava brikkesjekk");
    EXPECT_TRUE(driver.seen()[0].shows("Ukjent startnr"));
    EXPECT_TRUE(entryStillShownAtTheBox);
    // The lookup after it still finds nobody and offers the entry again, start number kept.
    EXPECT_EQ(f().lbStartnr->caption(), "Ukjent");
    EXPECT_TRUE(entryVisible());
    EXPECT_EQ(f().edukjent->caption(), bib);
    EXPECT_EQ(param(requestsTo(kSetChipsPath).back(), "bib"), bib);
  }
}

// Only the whole reply "This bib does not exists" is recognised; any other reply counts as done.
TEST_F(Registration, OnlyTheExactReplyIsAnUnknownStartNumber) {
  struct Row {
    const char* reply;
    bool box;
  };
  const Row rows[] = {{"This bib does not exists", true},
                      {"This bib does not exists\r\n", false},
                      {"This bib does not exists\n", false},
                      {"this bib does not exists", false},
                      {"OK", false},
                      {"", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.reply)));
    // A plain HTTP host stands in for the secure one: the reply is all that matters here.
    startlisttest::ScriptedHost host(row.reply, "text/plain; charset=utf-8");
    useHosts(sim->eventUrl(), host.url());
    ASSERT_NO_FATAL_FAILURE(createWindow());
    holdCredentials();
    showUnknownChipEntry("101");
    ModalDriver driver(5, row.box ? 3000 : 300);
    if (row.box) driver.then(ModalDriver::clickButton("OK"));
    clickRegister();
    EXPECT_EQ(driver.seen().size(), row.box ? 1u : 0u);
    EXPECT_EQ(driver.unanswered(), 0);
    const auto targets = host.targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front().rfind(kSetChipsPath, 0), 0u) << targets.front();
    w.reset();  // before the host goes
  }
}

// A registration that gets no usable reply leaves the entry, with the typed start number, and
// says what became of it: kept for later when nothing of it reached the host, refused when the
// service answered with an error. No dialog interrupts the operator.
TEST_F(Registration, FailedRequestsLeaveTheEntryAndSayWhatBecameOfThem) {
  struct Row {
    const char* name;
    bool reachable;
    bool trusted;
    const char* password;
    int status;
    const char* shown;
    const char* chip;  // one each: a chip kept by an earlier row would go to the outbox again
  };
  const Row rows[] = {
      {"host unreachable", false, true, "hemmelig 1", 0, "Lagret", "4123477"},
      {"untrusted certificate", true, false, "hemmelig 1", 0, "Lagret", "4123485"},
      {"refused credentials", true, true, "feil", 0, "Ikke registrert", "4123451"},
      {"server error", true, true, "hemmelig 1", 500, "Ikke registrert", "4123469"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    useHosts(sim->eventUrl(), row.reachable ? sim->serviceUrl()
                                            : "https://127.0.0.1:" + std::to_string(closedPort()));
    if (!row.trusted) qunsetenv("BRIKKESJEKK_CA_FILE");
    ASSERT_NO_FATAL_FAILURE(createWindow());
    sim->setFaults(SimHost::Service, SimFaults{.status = row.status});
    holdCredentials("ola", row.password);
    showUnknownChipEntry("101", row.chip);
    f().lbStartnr->setCaption("Ukjent");
    ModalDriver driver(5, 300);
    clickRegister();
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_TRUE(entryVisible());
    EXPECT_EQ(f().edukjent->caption(), "101");
    EXPECT_EQ(f().lbStartnr->caption(), row.shown);
    EXPECT_EQ(requestsTo(kSetChipsPath).size(), row.reachable && row.trusted ? 1u : 0u);
    EXPECT_EQ(w->outbox().waitingFor("4711", row.chip).has_value(), std::string(row.shown) == "Lagret");
  }
}

TEST_F(Registration, EnterInTheStartNumberFieldRegistersAndInsertsNothing) {
  holdCredentials();
  showUnknownChipEntry("");
  f().edukjent->setFocus();
  QTest::qWait(0);
  QTest::keyClicks(f().edukjent, "101");
  w->ektebrikkenr = "4123477";
  ModalDriver driver(5, 300);
  QTest::keyClick(f().edukjent, Qt::Key_Return);
  EXPECT_TRUE(driver.seen().empty());
  EXPECT_EQ(f().edukjent->caption(), "101");
  EXPECT_EQ(w->ektebrikkenr, "");
  const auto requests = requestsTo(kSetChipsPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(param(requests[0], "bib"), "101");
  EXPECT_EQ(param(requests[0], "chip2"), "4123477");
  EXPECT_TRUE(entryHidden());
}

TEST_F(Registration, NoEventChosenShowsThatInTheOwnerPanel) {
  holdCredentials();
  showUnknownChipEntry("101");
  f().edArruid->setCaption("");
  f().pnEier->setColor(Qt::red);
  clickRegister();
  EXPECT_TRUE(sim->requests().empty());
  EXPECT_TRUE(f().pnEier->isVisible());
  EXPECT_EQ(f().pnEier->color(), QColor(0xFF, 0xFF, 0x00));
  EXPECT_EQ(f().lbStartnr->caption(), "");
  EXPECT_FALSE(f().Lbst->isVisible());
  EXPECT_EQ(f().lbfornavn->caption(), "Arrangement ikke  valgt");
  EXPECT_EQ(f().lbetternavn->caption(), formats::W("Søk i base utilgjengelig"));
  EXPECT_TRUE(entryVisible());
  screenshot("registration-no-event");

  // "Velg arrangement" chosen in the box is a selected event like any other: the request goes out.
  f().edArruid->setCaption("Velg arrangement");
  ModalDriver driver;  // the service may answer that the start number is not in that event
  driver.then(ModalDriver::clickButton("OK"));
  clickRegister();
  const auto requests = requestsTo(kSetChipsPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].target.find("&eventUID=Velg%20arrangement&"), std::string::npos)
      << requests[0].target;
}

TEST_F(Registration, FollowsRedirectsAndClosesItsConnectionAfterEachRegistration) {
  holdCredentials();
  // Whatever an earlier request left set, a registration follows redirects.
  w->clients().IdHTTP1.setFollowRedirects(false);
  sim->setFaults(SimHost::Service, SimFaults{.redirects = 2});
  showUnknownChipEntry("101");
  clickRegister();
  EXPECT_TRUE(entryHidden());  // a redirect not followed would have failed the request
  sim->clearFaults();
  sim->clearRequests();

  showUnknownChipEntry("102", "4123485");
  clickRegister();
  showUnknownChipEntry("101", "4123477");
  clickRegister();
  EXPECT_EQ(requestsTo(kSetChipsPath).size(), 2u);
  // Each registration ends with a disconnect, so the owner lookup after it, on the same client
  // and host, opens a new connection.
  const auto service = sim->requests(SimHost::Service);
  int pairs = 0;
  for (std::size_t i = 0; i + 1 < service.size(); ++i) {
    if (service[i].path != kSetChipsPath) continue;
    ASSERT_EQ(service[i + 1].path, "/getTagOwner");
    EXPECT_NE(service[i].remotePort, service[i + 1].remotePort);
    ++pairs;
  }
  EXPECT_EQ(pairs, 2);
}

// The owner lookup of the check leaves a kept-alive connection; the server takes the
// registration on it and closes without a reply. Sent again on a new connection it would reach
// the service twice; on its own connection it reaches it once, and the operator is told that it
// is uncertain whether it arrived.
TEST_F(Registration, ARegistrationReachesTheServiceOnceWhenTheServerClosesItsConnection) {
  holdCredentials();
  chooseEvent();
  typeAndEnter("4123477");
  ASSERT_TRUE(entryVisible());
  sim->clearRequests();
  sim->setFaults(SimHost::Service, SimFaults{.closeUnanswered = true});
  ModalDriver driver(5, 300);
  f().edukjent->setCaption("101");
  clickRegister();
  EXPECT_TRUE(driver.seen().empty());
  EXPECT_EQ(requestsTo(kSetChipsPath).size(), 1u);
  EXPECT_EQ(f().lbStartnr->caption(), "Usikker");
  EXPECT_TRUE(entryHidden());
  EXPECT_TRUE(w->outbox().entries().empty());

  // Checked again, the chip is still unknown here, and the next registration goes out as usual.
  sim->clearFaults();
  typeAndEnter("4123477");
  ASSERT_TRUE(entryVisible());
  EXPECT_EQ(f().edukjent->caption(), "101");
  clickRegister();
  EXPECT_EQ(requestsTo(kSetChipsPath).size(), 2u);
  EXPECT_TRUE(entryHidden());
  EXPECT_EQ(f().lbStartnr->caption(), "101");
}

// The whole road: a check finds no owner, the operator types the start number and presses
// Enter, and the panel shows the participant.
TEST_F(Registration, UnknownChipFromACheckIsRegisteredAndItsOwnerShown) {
  holdCredentials();
  chooseEvent();
  typeAndEnter("4123477");
  ASSERT_EQ(f().lbStartnr->caption(), "Ukjent");
  ASSERT_TRUE(entryVisible());
  ASSERT_TRUE(f().edukjent->hasFocus());
  screenshot("registration-unknown-chip");

  sim->clearRequests();
  ModalDriver driver(5, 300);
  f().edukjent->setCaption("");
  QTest::keyClicks(f().edukjent, "101");
  QTest::keyClick(f().edukjent, Qt::Key_Return);
  EXPECT_TRUE(driver.seen().empty());
  const auto service = sim->requests(SimHost::Service);
  ASSERT_EQ(service.size(), 2u);
  EXPECT_EQ(service[0].target,
            std::string(kSetChipsPath) +
                "?username=ola&password=hemmelig%201&eventUID=4711&bib=101&chip2=4123477");
  // The owner lookup set this on the client earlier, and nothing clears it.
  EXPECT_EQ(service[0].header("Content-Type").value_or(""), "application/xml");
  EXPECT_EQ(service[1].target, "/getTagOwner?eventUID=4711&bib=4123477");
  EXPECT_TRUE(entryHidden());
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  EXPECT_EQ(f().lbfornavn->caption(), formats::W("Åse"));
  EXPECT_EQ(f().pnEier->color(), QColor(0x00, 0x80, 0x00));
  screenshot("registration-owner-shown");
}

}  // namespace
