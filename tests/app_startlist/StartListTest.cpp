// The local check switch, the service login form and the start list download, over real sockets
// against the in-process service simulator.
#include <QLineEdit>

#include "ScriptedHost.h"
#include "StartListWindowFixture.h"
#include "service/RequestBounds.h"
#include "support/BoundsOverride.h"

namespace {

using servicesim::SimFaults;
using servicesim::SimHost;
using startlisttest::kStartListPath;
using startlisttest::StartListWindow;
using support::ModalDriver;

class StartList : public StartListWindow {};

TEST_F(StartList, SwitchOnLogsInDownloadsAndChecksFindTheOwnerLocally) {
  chooseEvent();
  ModalDriver driver;
  bool imageHiddenDuringLogin = false;
  bool labelsHiddenDuringLogin = false;
  driver.then([&](QWidget* dialog) {
    imageHiddenDuringLogin = !f().Image1->isVisible();
    labelsHiddenDuringLogin = !f().lblokal->isVisible() && !f().blantall->isVisible();
    support::saveScreenshot(dialog, "startlist-login-form");
    loginFormOk("ola", "hemmelig 1")(dialog);
  });
  clickSwitchThumb();

  ASSERT_EQ(driver.handled(), 1);
  EXPECT_EQ(driver.unanswered(), 0);
  EXPECT_EQ(driver.seen()[0].objectName, "finnlogging");
  EXPECT_EQ(driver.seen()[0].title, "Innlogging Brenu Timing");
  EXPECT_TRUE(imageHiddenDuringLogin);
  EXPECT_TRUE(labelsHiddenDuringLogin);
  EXPECT_TRUE(switchOn());
  EXPECT_EQ(w->brukernavn, "ola");
  EXPECT_EQ(w->passord, "hemmelig 1");

  // One request, with the typed credentials and the selected event, the blank encoded.
  const auto requests = requestsTo(kStartListPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target,
            std::string(kStartListPath) +
                "?username=ola&password=hemmelig%201&EventUID=4711&ClientUID=0&cmd=All");

  EXPECT_TRUE(f().lblokal->isVisible());
  EXPECT_EQ(f().lblokal->caption(), formats::W("Sjekker kun lokalt på nedlastede data"));
  EXPECT_TRUE(f().blantall->isVisible());
  EXPECT_EQ(f().blantall->caption(), "Antall deltakere:3");
  EXPECT_FALSE(f().Image1->isVisible());
  screenshot("startlist-downloaded");

  // The rows, in reply order, each member turned into text and cut to its field.
  using T = app::ParticipantTable;
  ASSERT_EQ(w->mem.recordCount(), 3u);
  ASSERT_TRUE(w->mem.locate(T::chip1, "4123451"));
  EXPECT_EQ(w->mem.fieldText(T::startnummer), "101");  // the JSON number 101
  EXPECT_EQ(w->mem.fieldText(T::fornavn), formats::W("Åse"));
  EXPECT_EQ(w->mem.fieldText(T::etternavn), formats::W("Bjørnstad"));
  EXPECT_EQ(w->mem.fieldText(T::chip2), "");  // null
  ASSERT_TRUE(w->mem.locate(T::chip2, "4200028"));
  EXPECT_EQ(w->mem.fieldText(T::startnummer), "102");
  EXPECT_EQ(w->mem.fieldText(T::etternavn), startlisttest::longLastName().substr(0, 100));
  ASSERT_TRUE(w->mem.locate(T::chip1, "4200036"));  // a number in the reply
  EXPECT_EQ(w->mem.fieldText(T::startnummer), "12,5");  // the system's decimal separator

  // A check now finds the owner in the table and asks the service nothing.
  sim->clearRequests();
  typeAndEnter("4123451");
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  EXPECT_EQ(f().lbfornavn->caption(), formats::W("Åse"));
  EXPECT_EQ(f().lbetternavn->caption(), formats::W("Bjørnstad"));
  EXPECT_TRUE(sim->requests(SimHost::Service).empty());
  screenshot("startlist-local-check");
}

// Whichever way the login form closes, the download goes on; only "Ok" replaces the credentials.
struct LoginClose {
  const char* name;
  ModalDriver::Action action;
  bool stores;
};

TEST_F(StartList, LoginFormOkCancelAndCloseBox) {
  const LoginClose cases[] = {
      {"Ok", loginFormOk(QString::fromUtf8("kåre"), QString::fromUtf8("æøå")), true},
      {"Avbryt",
       ModalDriver::all({ModalDriver::setText("LabeledEdit1", "kari"),
                         ModalDriver::setText("LabeledEdit2", "feil"),
                         ModalDriver::clickButton("LMDButton2")}),
       false},
      {"close box",
       ModalDriver::all({ModalDriver::setText("LabeledEdit1", "kari"),
                         ModalDriver::setText("LabeledEdit2", "feil"), ModalDriver::closeWindow()}),
       false},
  };
  chooseEvent();
  for (const LoginClose& c : cases) {
    SCOPED_TRACE(c.name);
    holdCredentials("ola", "hemmelig 1");
    f().onofflokal->setOff(true);
    sim->clearRequests();
    ModalDriver driver;
    bool fieldsStartEmpty = false;
    driver.then([&](QWidget* form) {
      // The form is new every time: what was typed the last time is gone.
      fieldsStartEmpty = form->findChild<QLineEdit*>("LabeledEdit1")->text().isEmpty() &&
                         form->findChild<QLineEdit*>("LabeledEdit2")->text().isEmpty();
      c.action(form);
    });
    clickSwitchThumb();
    ASSERT_EQ(driver.handled(), 1);
    EXPECT_EQ(driver.unanswered(), 0);  // no error box: the download went through
    EXPECT_TRUE(fieldsStartEmpty);
    const std::string user = c.stores ? formats::W("kåre") : "ola";
    const std::string password = c.stores ? formats::W("æøå") : "hemmelig 1";
    EXPECT_EQ(w->brukernavn, user);
    EXPECT_EQ(w->passord, password);
    const auto requests = requestsTo(kStartListPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(param(requests[0], "username"), c.stores ? "kåre" : "ola");
    EXPECT_EQ(param(requests[0], "password"), c.stores ? "æøå" : "hemmelig 1");
    EXPECT_EQ(f().blantall->caption(), "Antall deltakere:3");
    EXPECT_TRUE(f().lblokal->isVisible());
  }
}

// The reply as a bare list or under "ClientUID", and a start list with nobody in it.
TEST_F(StartList, ReloadReadsBothReplyShapesAndAnEmptyList) {
  struct Row {
    bool wrap;
    const char* event;
    std::size_t count;
  };
  const Row rows[] = {{false, "4711", 3}, {true, "4711", 3}, {true, "5000", 0}, {false, "5000", 0}};
  holdCredentials();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.event) + (row.wrap ? " under ClientUID" : " bare"));
    sim->setWrapLists(row.wrap);
    chooseEvent(row.event);
    w->mem.open();
    w->mem.append("1", "Gammel", "Rad", "1111111", "");
    ModalDriver driver;
    clickReload();
    EXPECT_TRUE(driver.seen().empty());  // no login form, no error
    EXPECT_TRUE(w->mem.isOpen());
    EXPECT_EQ(w->mem.recordCount(), row.count);  // the old row is gone
    EXPECT_FALSE(w->mem.locate(app::ParticipantTable::chip1, "1111111"));
    EXPECT_EQ(f().blantall->caption(), "Antall deltakere:" + std::to_string(row.count));
    if (row.count == 3) {
      ASSERT_TRUE(w->mem.locate(app::ParticipantTable::chip1, "4123469"));
      EXPECT_EQ(w->mem.fieldText(app::ParticipantTable::startnummer), "102");
    }
    // With the switch off the count is set but stays hidden.
    EXPECT_FALSE(f().blantall->isVisible());
    EXPECT_FALSE(f().lblokal->isVisible());
    EXPECT_FALSE(f().Image1->isVisible());
  }
}

TEST_F(StartList, SwitchOffBesideTheThumbAndSpace) {
  chooseEvent();
  {
    // Space turns the switch on with no login form and no download: the check goes to the
    // table, which was never filled.
    ModalDriver driver;
    driver.then(ModalDriver::clickButton("OK"));
    f().onofflokal->setFocus();
    QTest::keyClick(f().onofflokal, Qt::Key_Space);
    EXPECT_TRUE(switchOn());
    EXPECT_TRUE(requestsTo(kStartListPath).empty());
    EXPECT_FALSE(f().blantall->isVisible());
    typeAndEnter("4123451");
    ASSERT_EQ(driver.handled(), 1);
    EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");
    EXPECT_TRUE(driver.seen()[0].shows(
        QString::fromUtf8("Ingen startliste er lastet ned. Last ned startlisten på nytt med "
                          "knappen ved Lokalsjekk.")));
    QTest::keyClick(f().onofflokal, Qt::Key_Space);
    EXPECT_FALSE(switchOn());
  }
  {
    ModalDriver driver;
    driver.then(loginFormOk("ola", "hemmelig 1"));
    clickSwitchThumb();
    ASSERT_EQ(driver.handled(), 1);
    ASSERT_EQ(w->mem.recordCount(), 3u);
  }
  {
    // Off: both labels go at once, no request, no form; the table keeps its rows.
    sim->clearRequests();
    ModalDriver driver;
    clickSwitchThumb();
    EXPECT_FALSE(switchOn());
    EXPECT_FALSE(f().lblokal->isVisible());
    EXPECT_FALSE(f().blantall->isVisible());
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_TRUE(sim->requests(SimHost::Event).empty());
    EXPECT_EQ(w->mem.recordCount(), 3u);
  }
  {
    // Space back on: the kept table answers the check; the labels stay hidden.
    ModalDriver driver;
    f().onofflokal->setFocus();
    QTest::keyClick(f().onofflokal, Qt::Key_Space);
    EXPECT_TRUE(switchOn());
    typeAndEnter("4123469");
    EXPECT_EQ(f().lbStartnr->caption(), "102");
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_FALSE(f().lblokal->isVisible());
  }
  {
    // A click beside the thumb while on: still on, login form again, a fresh download.
    sim->clearRequests();
    ModalDriver driver;
    driver.then(ModalDriver::clickButton("LMDButton2"));
    clickSwitchBeside();
    ASSERT_EQ(driver.handled(), 1);
    EXPECT_EQ(driver.seen()[0].objectName, "finnlogging");
    EXPECT_TRUE(switchOn());
    EXPECT_EQ(requestsTo(kStartListPath).size(), 1u);
    EXPECT_TRUE(f().lblokal->isVisible());
    EXPECT_TRUE(f().blantall->isVisible());
  }
  {
    // A click beside the thumb while off does nothing but hide the (hidden) labels.
    clickSwitchThumb();
    ASSERT_FALSE(switchOn());
    sim->clearRequests();
    ModalDriver driver;
    clickSwitchBeside();
    EXPECT_FALSE(switchOn());
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_TRUE(sim->requests().empty());
  }
}

TEST_F(StartList, ReloadWithNoEventSendsAnEmptyEventUid) {
  holdCredentials();
  ASSERT_EQ(f().edArruid->caption(), "");
  ModalDriver driver;
  clickReload();
  EXPECT_TRUE(driver.seen().empty());
  const auto requests = requestsTo(kStartListPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].target.find("&EventUID=&ClientUID=0&"), std::string::npos)
      << requests[0].target;
  // The service knows no such event and answers with an empty list.
  EXPECT_EQ(f().blantall->caption(), "Antall deltakere:0");
  EXPECT_TRUE(w->mem.isOpen());
}

TEST_F(StartList, RefusedCredentialsShowTheErrorAndNoParticipants) {
  chooseEvent();
  ModalDriver driver;
  bool imageHiddenAtError = false;
  QString waitingAtError;
  driver.then(loginFormOk("ola", "feil")).then([&](QWidget* box) {
    imageHiddenAtError = !f().Image1->isVisible();
    waitingAtError = f().blantall->text();
    support::saveScreenshot(box, "startlist-refused-error-box");
    ModalDriver::clickButton("OK")(box);
  });
  clickSwitchThumb();
  ASSERT_EQ(driver.handled(), 2);
  const auto& box = driver.seen()[1];
  EXPECT_EQ(box.objectName, "ErrorBox");
  EXPECT_EQ(box.title, "Brenu Vavava brikkesjekk");
  EXPECT_TRUE(box.shows("HTTP/1.1 401 Unauthorized.")) << box.texts.join('|').toStdString();
  EXPECT_TRUE(imageHiddenAtError);
  // The download has ended: no table, so no count and no waiting text either.
  EXPECT_EQ(waitingAtError, "Ingen deltakere");

  EXPECT_TRUE(switchOn());
  EXPECT_TRUE(f().blantall->isVisible());
  EXPECT_EQ(f().blantall->caption(), "Ingen deltakere");
  EXPECT_FALSE(f().lblokal->isVisible());
  EXPECT_FALSE(f().Image1->isVisible());
  EXPECT_FALSE(w->mem.isOpen());
  screenshot("startlist-refused");
}

// A failed download leaves no table behind: the rows of an earlier download (perhaps of another
// event) would name wrong owners, so the next local check asks for a new download instead.
TEST_F(StartList, FailedReloadLeavesNoStaleTableForLocalChecks) {
  using namespace std::chrono;
  const support::BoundsOverride shortList(service::Endpoint::StartList,
                                          {milliseconds(1500), service::kListReplyLimit});
  const SimFaults faults[] = {SimFaults{.status = 500}, SimFaults{.redirects = 1},
                              SimFaults{.trickle = milliseconds(200)}, SimFaults{.bodyBytes = 200'000'000}};
  // The event host's client follows no redirect: a redirect fails like an error status.
  const char* const texts[] = {"HTTP/1.1 500 Internal Server Error.", "HTTP/1.1 302 Found.",
                               "Tidsavbrudd: svaret fra serveren var ikke ferdig innen 1500 ms.",
                               "Svaret fra serveren er for stort (over 32 MB)."};
  chooseEvent();
  holdCredentials();
  f().onofflokal->setOff(false);  // local checks on, as after an earlier download
  for (std::size_t i = 0; i < std::size(faults); ++i) {
    SCOPED_TRACE(texts[i]);
    sim->clearFaults();
    clickReload();
    ASSERT_EQ(w->mem.recordCount(), 3u);
    typeAndEnter("4123451");
    ASSERT_EQ(f().lbStartnr->caption(), "101");

    sim->setFaults(SimHost::Event, faults[i]);
    ModalDriver driver;
    driver.then(ModalDriver::clickButton("OK")).then([i](QWidget* box) {
      if (i == 0) support::saveScreenshot(box, "startlist-failed-then-local-check");
      ModalDriver::clickButton("OK")(box);
    });
    const auto start = steady_clock::now();
    clickReload();
    EXPECT_LT(steady_clock::now() - start, seconds(10));
    EXPECT_FALSE(w->mem.isOpen());
    EXPECT_EQ(w->mem.recordCount(), 0u);
    EXPECT_FALSE(f().Image1->isVisible());
    // Not the count of the table that went.
    EXPECT_EQ(f().blantall->caption(), "Ingen deltakere");

    typeAndEnter("4123451");
    ASSERT_EQ(driver.handled(), 2);
    EXPECT_TRUE(driver.seen()[0].shows(QString::fromUtf8(texts[i])))
        << driver.seen()[0].texts.join('|').toStdString();
    EXPECT_TRUE(driver.seen()[1].shows(QStringLiteral(
        "Ingen startliste er lastet ned. Last ned startlisten på nytt med knappen ved Lokalsjekk.")))
        << driver.seen()[1].texts.join('|').toStdString();
    EXPECT_NE(f().lbStartnr->caption(), "101");
  }
}

// Replies the station cannot use end in the error box with a text of its own; whatever was
// appended before the failure stays.
TEST_F(StartList, UnusableRepliesEndInTheErrorBox) {
  struct Row {
    const char* body;
    const char* message;
    bool opened;         // the table was emptied before the failure
    std::size_t rows;    // rows appended before it
    const char* count;   // the count text afterwards: the rows the table holds, if any
  };
  const char* kNoJson = "Startlisten kan ikke brukes: svaret fra tjenesten er ikke gyldig JSON.";
  const char* kNoList = "Startlisten kan ikke brukes: svaret fra tjenesten har ingen deltakerliste.";
  const Row rows[] = {
      {"Ingen tilgang", kNoJson, false, 0, "Ingen deltakere"},
      {"", kNoJson, false, 0, "Ingen deltakere"},
      {R"({"ClientUID": {"startnummer": 1}})", kNoList, false, 0, "Ingen deltakere"},
      {R"({"Feil": "Ukjent bruker"})", kNoList, false, 0, "Ingen deltakere"},
      // A closing quote sorts before ".", so the error box adds no period.
      {R"([{"startnummer": 1, "fornavn": "A", "etternavn": "B", "chipid": "1", "chipid2": null},
          {"startnummer": 2, "fornavn": "C", "etternavn": "D", "chipid": "2"}])",
       "Startlisten kan ikke brukes: deltaker nr. 2 mangler \"chipid2\"", true, 1,
       "Antall deltakere:1"},
      {R"(["4123451"])", "Startlisten kan ikke brukes: deltaker nr. 1 er ikke et objekt.", true, 0,
       "Antall deltakere:0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    startlisttest::ScriptedHost host(row.body, "application/json");
    useHosts(host.url(), sim->serviceUrl());
    ASSERT_NO_FATAL_FAILURE(createWindow());
    holdCredentials();
    chooseEvent();
    f().blantall->setCaption("Antall deltakere:7");
    ModalDriver driver;
    driver.then(ModalDriver::clickButton("OK"));
    clickReload();
    ASSERT_EQ(driver.handled(), 1);
    EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");
    EXPECT_TRUE(driver.seen()[0].shows(QString::fromUtf8(row.message)))
        << driver.seen()[0].texts.join('|').toStdString();
    EXPECT_EQ(w->mem.isOpen(), row.opened);
    EXPECT_EQ(w->mem.recordCount(), row.rows);
    EXPECT_EQ(f().blantall->caption(), row.count);
    EXPECT_FALSE(f().Image1->isVisible());
    w.reset();  // before the host goes
  }
}

}  // namespace
