// Registrations through the window when the service host is down, stalls or refuses, over real
// sockets against the in-process service simulator: what the operator sees, what the log says,
// and what reaches the service (exactly once, in order), across a station killed and restarted.
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QAbstractItemView>
#include <QPushButton>

#include "OutboxFixture.h"
#include "app/OutboxListWindow.h"
#include "support/BoundsOverride.h"
#include "ui/StationWait.h"

#include <thread>

namespace {

using app::OutboxState;
using formats::W;
using outboxtest::kChipColumn;
using outboxtest::kRegisteredColumn;
using outboxtest::kSourceColumn;
using servicesim::SimFaults;
using servicesim::SimHost;
using startlisttest::kSetChipsPath;
using support::ModalDriver;

class Outbox : public outboxtest::OutboxWindow {
 protected:
  // The bytes of the outbox's files (the database and its write-ahead log) and of the log.
  QByteArray bytesOnDisk() {
    w->checkLog().waitUntilWritten();
    QByteArray all;
    for (const QString& path : {outboxFile(), outboxFile() + QStringLiteral("-wal"),
                                w->checkLog().fileFor(QDate::currentDate())}) {
      all += logtest::fileBytes(path);
    }
    return all;
  }
};

TEST_F(Outbox, HostDownKeepsTheRegistrationAndTheHostBackGetsEachOnceInOrder) {
  holdCredentials();
  sim->setHostDown(SimHost::Service, true);
  registerChip("101", "4123477");
  EXPECT_EQ(f().pnEier->color(), ui::kLightYellow);
  EXPECT_EQ(f().lbStartnr->caption(), "Lagret");
  EXPECT_EQ(f().lbfornavn->caption(), W("Registreringen sendes når nettet er tilbake"));
  EXPECT_EQ(f().lbetternavn->caption(), "Startnr 101, brikke 4123477");
  // Left for a correction of the start number.
  EXPECT_TRUE(entryVisible());
  EXPECT_EQ(f().edukjent->caption(), "101");
  screenshot("outbox-kept");

  registerChip("102", "4123485");
  EXPECT_EQ(indicator(), "Utboks: 2 venter");
  EXPECT_EQ(f().btutboks->color(), ui::kYellow);
  screenshot("outbox-indicator-waiting");
  const logtest::Rows kept = logRowsWithSource("Venter p\xC3\xA5 nett");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0][kChipColumn], "4123477");
  EXPECT_EQ(kept[0][kRegisteredColumn], "");  // it has not reached the service
  EXPECT_TRUE(sim->registrations().empty());

  QElapsedTimer sinceBack;
  sim->setHostDown(SimHost::Service, false);
  sinceBack.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f().btutboks->isVisible(); }, 15000));
  std::printf("[ outbox ] link back to outbox empty: %lld ms (pauses shortened to 200..800 ms)\n",
              static_cast<long long>(sinceBack.elapsed()));
  const std::vector<Registration> expected = {{"4711", "101", "4123477"}, {"4711", "102", "4123485"}};
  EXPECT_EQ(sim->registrations(), expected);
  // Longer than the longest pause: nothing is sent twice.
  QTest::qWait(1200);
  EXPECT_EQ(sim->registrations(), expected);
  EXPECT_EQ(requestsTo(kSetChipsPath).size(), 2u);
  EXPECT_TRUE(outboxEntries().empty());

  ASSERT_TRUE(QTest::qWaitFor([&] { return logRowsWithSource("Sendt fra utboksen (lagret ").size() == 2u; }, 5000));
  const logtest::Rows sent = logRowsWithSource("Sendt fra utboksen (lagret ");
  EXPECT_EQ(sent[0][kChipColumn], "4123477");
  EXPECT_EQ(sent[0][kRegisteredColumn], "101");
  EXPECT_EQ(sent[1][kChipColumn], "4123485");
  EXPECT_EQ(sent[1][kRegisteredColumn], "102");

  // Credentials never reach the disk.
  const QByteArray disk = bytesOnDisk();
  EXPECT_FALSE(disk.isEmpty());
  EXPECT_FALSE(disk.contains("hemmelig"));
  EXPECT_FALSE(disk.contains("ola"));
}

// A long pause after the failure, and then any answer from a host: the outbox goes at once.
TEST_F(Outbox, AnAnswerToAnotherRequestSendsTheOutboxWithoutWaitingOutThePause) {
  app::OutboxSender::firstRetry = std::chrono::milliseconds(60'000);
  ASSERT_NO_FATAL_FAILURE(createWindow());
  holdCredentials();
  sim->setHostDown(SimHost::Service, true);
  registerChip("101", "4123477");
  sim->setHostDown(SimHost::Service, false);
  QTest::qWait(500);
  EXPECT_TRUE(sim->registrations().empty());  // still in its pause

  QElapsedTimer sinceCheck;
  sinceCheck.start();
  typeAndEnter("4123451");  // a check whose owner lookup gets its answer
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->registrations().size() == std::size_t{1}; }, 5000)) << sim->registrations().size();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f().btutboks->isVisible(); }, 5000));
  std::printf("[ outbox ] check with an answer to outbox empty: %lld ms (pause 60 s)\n",
              static_cast<long long>(sinceCheck.elapsed()));
}

TEST_F(Outbox, NoAnswerAfterTheRequestWentOutIsUncertainAndNotSentAgain) {
  support::BoundsOverride bounds(service::Endpoint::SetChips, {std::chrono::milliseconds(800), service::kSmallReplyLimit});
  holdCredentials();
  sim->setFaults(SimHost::Service, SimFaults{.stall = std::chrono::milliseconds(2500)});
  registerChip("101", "4123477");
  EXPECT_EQ(f().lbStartnr->caption(), "Usikker");
  EXPECT_EQ(f().lbfornavn->caption(), "Usikkert om registreringen kom fram");
  EXPECT_EQ(f().lbetternavn->caption(), W("Sjekk brikken på nytt"));
  EXPECT_FALSE(entryVisible());
  screenshot("outbox-uncertain");
  ASSERT_EQ(logRowsWithSource("Usikker").size(), 1u);
  EXPECT_EQ(logRowsWithSource("Usikker")[0][kRegisteredColumn], "");
  EXPECT_TRUE(outboxEntries().empty());
  EXPECT_FALSE(f().btutboks->isVisible());

  sim->clearFaults();
  QTest::qWait(1500);
  EXPECT_EQ(requestsTo(kSetChipsPath).size(), 1u);
}

TEST_F(Outbox, AnErrorStatusIsRefusedAndRefusedCredentialsAreForgotten) {
  struct Row {
    const char* name;
    const char* password;
    int status;
    const char* cause;
    bool forgotten;
  };
  const Row rows[] = {
      {"server error", "hemmelig 1", 500, "Feil fra serveren: HTTP/1.1 500 Internal Server Error", false},
      {"wrong password", "feil", 0, "Feil fra serveren: HTTP/1.1 401 Unauthorized", true},
      {"forbidden", "hemmelig 1", 403, "Feil fra serveren: HTTP/1.1 403 Forbidden", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim->setFaults(SimHost::Service, SimFaults{.status = row.status});
    holdCredentials("ola", row.password);
    registerChip("101", "4123477");
    EXPECT_EQ(f().pnEier->color(), ui::kRed);
    EXPECT_EQ(f().lbStartnr->caption(), "Ikke registrert");
    EXPECT_EQ(f().lbfornavn->caption(), row.cause);
    EXPECT_TRUE(entryVisible());
    EXPECT_EQ(f().edukjent->caption(), "101");
    EXPECT_EQ(w->brukernavn.empty(), row.forgotten);
    EXPECT_EQ(w->passord.empty(), row.forgotten);
    EXPECT_TRUE(outboxEntries().empty());
    const logtest::Rows refused = logRowsWithSource(std::string("Ikke registrert: ") + row.cause);
    EXPECT_EQ(refused.size(), 1u);
    if (row.status == 0) screenshot("outbox-refused");

    // The next try asks for credentials only when they were forgotten.
    ModalDriver driver(5, 300);
    driver.then(ModalDriver::clickButton("CancelBtn"));
    QTest::mouseClick(f().btukjent, Qt::LeftButton);
    EXPECT_EQ(driver.handled(), row.forgotten ? 1 : 0);
  }
}

TEST_F(Outbox, ACorrectedStartNumberReplacesTheQueuedOneAndACheckOfTheChipShowsIt) {
  holdCredentials();
  sim->setHostDown(SimHost::Service, true);
  registerChip("101", "4123477");
  ASSERT_TRUE(entryVisible());
  f().edukjent->setCaption("");
  QTest::keyClicks(f().edukjent, "102");
  QTest::keyClick(f().edukjent, Qt::Key_Return);
  ASSERT_EQ(outboxEntries().size(), 1u);
  EXPECT_EQ(outboxEntries()[0].bib, "102");
  EXPECT_EQ(indicator(), "Utboks: 1 venter");

  // The check of that chip: the lookup gets no answer, and the queued start number stands in.
  typeAndEnter("4123477");
  EXPECT_EQ(f().pnEier->color(), ui::kLightYellow);
  EXPECT_EQ(f().lbStartnr->caption(), "102");
  EXPECT_EQ(f().lbfornavn->caption(), W("Lagret, ikke sendt ennå"));
  // The smaller letters of "Lagret" went with its text.
  EXPECT_EQ(f().lbfornavn->font().pixelSize(), f().lbStartnr->font().pixelSize());
  EXPECT_FALSE(entryVisible());
  screenshot("outbox-queued-chip-checked");
  const logtest::Rows rows = logRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back()[kSourceColumn], "Venter p\xC3\xA5 nett");

  sim->setHostDown(SimHost::Service, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f().btutboks->isVisible(); }, 15000));
  const std::vector<Registration> expected = {{"4711", "102", "4123477"}};
  EXPECT_EQ(sim->registrations(), expected);
}

TEST_F(Outbox, RefusedFromTheOutboxShowsRedAndTheListRemovesOrSendsAgain) {
  holdCredentials();
  sim->setHostDown(SimHost::Service, true);
  registerChip("101", "4123477");
  registerChip("102", "4123485");
  sim->setFaults(SimHost::Service, SimFaults{.status = 500});
  sim->setHostDown(SimHost::Service, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return indicator() == std::string("Utboks: 2 feilet"); }, 15000)) << indicator();
  EXPECT_EQ(f().btutboks->color(), ui::kRed);
  screenshot("outbox-indicator-failed");
  // The indicator reads the outbox, which may be ahead of the results still on their way.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return logRowsWithSource("Ikke registrert: Feil fra serveren: HTTP/1.1 500").size() == 2u; }, 5000));
  // Kept as failed: never tried again on its own.
  QTest::qWait(1200);
  EXPECT_EQ(requestsTo(kSetChipsPath).size(), 2u);

  QTest::mouseClick(f().btutboks, Qt::LeftButton);
  app::OutboxListWindow* list = w->outboxList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  auto* table = list->findChild<QAbstractItemView*>("tbUtboks");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->model()->rowCount(), 2);
  const QAbstractItemModel& model = *table->model();
  EXPECT_EQ(model.index(0, 2).data().toString(), "4123477");
  EXPECT_EQ(model.index(0, 3).data().toString(), "101");
  EXPECT_EQ(model.index(0, 4).data().toString(), "Feilet");
  EXPECT_EQ(model.index(0, 5).data().toString(), "Feil fra serveren: HTTP/1.1 500 Internal Server Error");
  list->choose(0);
  support::saveScreenshot(list, "outbox-list");

  // "Fjern" asks first; "Nei" keeps it, "Ja" removes it.
  auto* remove = list->findChild<QPushButton*>("btFjern");
  ModalDriver keep;
  keep.then(ModalDriver::clickButton("Nei"));
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_EQ(keep.handled(), 1);
  EXPECT_TRUE(keep.seen()[0].shows(QString::fromUtf8("Fjerne registreringen av brikke 4123477 på startnr 101? Den blir ikke sendt.")));
  EXPECT_EQ(outboxEntries().size(), 2u);
  ModalDriver confirm;
  confirm.then(ModalDriver::clickButton("Ja"));
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_EQ(confirm.handled(), 1);
  ASSERT_EQ(outboxEntries().size(), 1u);
  EXPECT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(indicator(), "Utboks: 1 feilet");

  // "Send nå" on the failed one takes it back into the queue.
  sim->clearFaults();
  list->choose(0);
  QTest::mouseClick(list->findChild<QPushButton*>("btSendNa"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f().btutboks->isVisible(); }, 10000));
  const std::vector<Registration> expected = {{"4711", "102", "4123485"}};
  EXPECT_EQ(sim->registrations(), expected);
  EXPECT_EQ(table->model()->rowCount(), 0);
}

// The station killed while two registrations wait, started again: both are there, wait for a
// login, and each reaches the service once.
TEST_F(Outbox, KilledWhileTwoWaitBothAreSentOnceAfterTheNextLogin) {
  sim->setHostDown(SimHost::Service, true);
  w.reset();
  QProcess station;
  station.setProgram(QCoreApplication::applicationFilePath());
  station.setArguments({"--outbox-station", "4711", "101", "4123477", "102", "4123485"});
  station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  station.start();
  ASSERT_TRUE(station.waitForStarted(10000));
  QByteArray said;
  for (QElapsedTimer t; !said.contains('\n');) {
    if (!t.isValid()) t.start();
    ASSERT_LT(t.elapsed(), 60000) << "the station said nothing";
    station.waitForReadyRead(1000);
    said += station.readAllStandardOutput();
  }
  ASSERT_EQ(said.trimmed(), "KEPT 2");
  ASSERT_EQ(::kill(static_cast<pid_t>(station.processId()), SIGKILL), 0);
  ASSERT_TRUE(station.waitForFinished(10000));
  EXPECT_EQ(station.exitStatus(), QProcess::CrashExit);

  sim->setHostDown(SimHost::Service, false);
  ASSERT_NO_FATAL_FAILURE(createWindow());
  ASSERT_EQ(outboxEntries().size(), 2u);
  EXPECT_EQ(indicator(), W("Utboks: 2 venter – logg inn for å sende"));
  screenshot("outbox-indicator-login");
  // Credentials stayed with the killed station: nothing goes until the operator logs in.
  QTest::qWait(1200);
  EXPECT_TRUE(sim->registrations().empty());

  ModalDriver login;
  login.then(ModalDriver::all({ModalDriver::setText("UserNameEdit", "ola"),
                               ModalDriver::setText("PasswordEdit", "hemmelig 1"),
                               ModalDriver::clickButton("OkBtn")}));
  QTest::mouseClick(f().btutboks, Qt::LeftButton);
  ASSERT_EQ(login.handled(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f().btutboks->isVisible(); }, 15000));
  const std::vector<Registration> expected = {{"4711", "101", "4123477"}, {"4711", "102", "4123485"}};
  EXPECT_EQ(sim->registrations(), expected);
  QTest::qWait(1200);
  EXPECT_EQ(sim->registrations(), expected);
  EXPECT_EQ(requestsTo(kSetChipsPath).size(), 2u);
}

TEST_F(Outbox, ClosingWithRegistrationsWaitingAsksFirst) {
  holdCredentials();
  sim->setHostDown(SimHost::Service, true);
  registerChip("101", "4123477");
  registerChip("102", "4123485");
  ModalDriver no;
  no.then([](QWidget* box) {
    support::saveScreenshot(box, "outbox-close-question");
    ModalDriver::clickButton("Nei")(box);
  });
  w->close();
  ASSERT_EQ(no.handled(), 1);
  EXPECT_EQ(no.seen()[0].objectName, "QuestionBox");
  EXPECT_TRUE(no.seen()[0].shows(QString::fromUtf8(
      "2 registreringer er ikke sendt. De sendes neste gang stasjonen startes og er logget inn. Avslutte likevel?")));
  EXPECT_TRUE(w->isVisible());

  ModalDriver yes;
  yes.then(ModalDriver::clickButton("Ja"));
  w->close();
  ASSERT_EQ(yes.handled(), 1);
  EXPECT_FALSE(w->isVisible());
}

// What the sender finishes while a handler of the window waits (for a request, a command pause)
// is handed on only after that wait, never in the middle of it.
TEST_F(Outbox, ASendersResultWaitsForTheWaitOfAHandlerAndComesAfterIt) {
  holdCredentials();
  sim->setHostDown(SimHost::Service, true);
  registerChip("101", "4123477");
  const std::size_t linesBefore = logRows().size();
  sim->setHostDown(SimHost::Service, false);
  bool sentDuringTheWait = false;
  ui::StationWait::run([&] {
    for (int i = 0; i < 1000 && sim->registrations().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sentDuringTheWait = !sim->registrations().empty();
    // Time for the sender's result to reach the window's queue while the wait still runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  ASSERT_TRUE(sentDuringTheWait);
  EXPECT_TRUE(f().btutboks->isVisible());
  EXPECT_EQ(logRows().size(), linesBefore);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f().btutboks->isVisible(); }, 5000));
  EXPECT_EQ(logRowsWithSource("Sendt fra utboksen").size(), 1u);
}

// The sender's request hangs on a stalled host; checks at the station go on meanwhile.
TEST_F(Outbox, ChecksGoOnWhileTheSenderWaitsOnAStalledHost) {
  support::BoundsOverride bounds(service::Endpoint::SetChips, {std::chrono::milliseconds(20000), service::kSmallReplyLimit});
  holdCredentials();
  sim->setHostDown(SimHost::Service, true);
  registerChip("101", "4123477");
  sim->setFaults(SimHost::Service, SimFaults{.stall = std::chrono::milliseconds(8000)});
  sim->setHostDown(SimHost::Service, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(kSetChipsPath).size() == std::size_t{1}; }, 10000)) << requestsTo(kSetChipsPath).size();

  // Checks that need no host: the event box asks for an event to be chosen.
  f().cbeventuid->setCaption("Velg arrangement");
  for (const char* chip : {"4123451", "4123469", "4200028", "4123485", "4123477"}) {
    f().pnOk->hide();
    typeAndEnter(chip);
    EXPECT_TRUE(f().pnOk->isVisible() || f().pnUgyldig->isVisible()) << chip;
  }
  // All of them ran while the sender's one request was still unanswered.
  EXPECT_TRUE(sim->registrations().empty());
  EXPECT_EQ(outboxEntries().size(), 1u);
}

}  // namespace
