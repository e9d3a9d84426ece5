// The event list in the event box: loading at start-up and from its button, failures, and the
// operator's choice stored as the selected event's UID.
#include <QDate>
#include <QLocale>

#include "ServiceWindowFixture.h"
#include "service/RequestBounds.h"
#include "support/BoundsOverride.h"
#include "support/ModalDriver.h"
#include "ui/ErrorBox.h"
#include "ui/SpeedButton.h"

namespace appservicetest {
namespace {

using formats::W;
using servicesim::SimHost;
using support::ModalDriver;

// Fixture adding only a helper that turns a failure text into what the error box shows.
class EventList : public ServiceWindow {
 protected:
  // The error box's text for a failure text, as the operator reads it.
  static QString errorBoxShows(const std::string& cp1252) {
    // errorBoxText works on CP1252 text; the result is converted to UTF-8 so it compares with the
    // QString texts a ModalDriver records.
    return QString::fromStdString(formats::cp1252ToUtf8(ui::errorBoxText(cp1252)));
  }
};

// Builds the query the window must send for the event list: a span from day to five days later,
// with the other filters fixed.
std::string listTarget(QDate day) {
  return "/FartlekWS/FLService.svc/eventsWithFilter?fromDate=" +
         day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() +
         "&toDate=" + day.addDays(5).toString(QStringLiteral("yyyy-MM-dd")).toStdString() +
         "&arrangorUID=&showGren=&serie=&forbund=&showAll=true&pageRows=99&page=1&sortDir=asc"
         "&speaker=false%20";
}

TEST_F(EventList, StartUpFillsTheBoxAlikeFromABareListAndFromClientUID) {
  // The fourth event's name holds a decimal number written with the system locale's separator, so
  // the expected item is built from that separator in CP1252.
  const std::string separator =
      formats::utf8ToCp1252(QLocale::system().decimalPoint().toStdString());
  const std::vector<std::string> expected = {"Velg arrangement", W("4711-Testløp Ørsta IL"),
                                             W("4712-Natt-løp "), "4713-2" + separator + "5 Tall IL"};
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "under ClientUID" : "bare list");
    // Both reply shapes, a bare list and a list under ClientUID, must give the same items and the
    // same request.
    sim->setWrapLists(wrapped);
    sim->clearRequests();
    // Dates read on both sides of openWindow so the check still holds if midnight passes while it
    // runs.
    const QDate before = QDate::currentDate();
    openWindow();
    const QDate after = QDate::currentDate();

    EXPECT_EQ(boxItems(), expected);
    // After filling, the first item is selected and is also the caption.
    EXPECT_EQ(f().cbeventuid->currentIndex(), 0);
    EXPECT_EQ(f().cbeventuid->caption(), "Velg arrangement");
    // Filling the box is not a choice.
    EXPECT_EQ(f().edArruid->caption(), "");

    const auto sent = requests(SimHost::Event);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_TRUE(sent[0].target == listTarget(before) || sent[0].target == listTarget(after))
        << sent[0].target;
  }
}

TEST_F(EventList, EmptyListLeavesOnlyTheFirstItemAndNothingSelected) {
  startSimulator(R"({"events": []})");
  openWindow();
  EXPECT_EQ(boxItems(), std::vector<std::string>{"Velg arrangement"});
  // With no events the first item is still in the list, yet nothing is selected and the caption is
  // empty, unlike the non-empty case.
  EXPECT_EQ(f().cbeventuid->currentIndex(), -1);
  EXPECT_EQ(f().cbeventuid->caption(), "");
}

TEST_F(EventList, TheOperatorsChoiceStoresTheTextBeforeTheFirstDash) {
  ui::ComboBox* box = f().cbeventuid;

  // Picked from the list: an event name holding "-" does no harm.
  pickEvent(2);
  EXPECT_EQ(box->caption(), W("4712-Natt-løp "));
  // Only the text before the first dash is stored: "4712-Natt-løp " gives "4712".
  EXPECT_EQ(f().edArruid->caption(), "4712");
  pickEvent(0);
  // The first item holds no dash, so its whole text is stored.
  EXPECT_EQ(f().edArruid->caption(), "Velg arrangement");

  // Typed: stored after every keystroke, up to the first "-".
  box->lineEdit()->selectAll();
  // The text was selected, so the keys replace it: "48" holds no dash and is stored whole.
  QTest::keyClicks(box, "48");
  EXPECT_EQ(f().edArruid->caption(), "48");
  // Now the text is "48-x"; the part before the dash is still "48".
  QTest::keyClicks(box, "-x");
  EXPECT_EQ(f().edArruid->caption(), "48");

  // Leaving the box stores its whole text when it holds no "-".
  pickEvent(3);
  box->setCaption("Ikke kontakt med server");  // from code: not a choice
  // Setting the caption from code stores nothing: the UID stays at the last choice until the focus
  // leaves.
  EXPECT_EQ(f().edArruid->caption(), "4713");
  focusOn(f().Edit1);
  EXPECT_EQ(f().edArruid->caption(), "Ikke kontakt med server");

  // A reload from the button shows "Velg arrangement" again but keeps the chosen UID.
  pickEvent(1);
  ASSERT_EQ(f().edArruid->caption(), "4711");
  QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(requests(SimHost::Event).size(), 2u);
  EXPECT_EQ(box->caption(), "Velg arrangement");
  // Four items: the first item and the three events.
  EXPECT_EQ(boxItems().size(), 4u);
  EXPECT_EQ(f().edArruid->caption(), "4711");
}

TEST_F(EventList, FailureAtStartUpShowsIkkeKontaktMedServerWithoutAMessage) {
  sim->setFaults(SimHost::Event, servicesim::SimFaults{.status = 500});
  sim->clearRequests();
  ModalDriver driver;
  openWindow();
  EXPECT_EQ(f().cbeventuid->caption(), "Ikke kontakt med server");
  // On failure the box holds no items at all; the caption is only text.
  EXPECT_EQ(f().cbeventuid->count(), 0);
  EXPECT_EQ(requests(SimHost::Event).size(), 1u);
  // Gives a queued message box time to open before checking that none was seen.
  QTest::qWait(20);
  EXPECT_TRUE(driver.seen().empty());
}

// A list that trickles in, or one far too large, cannot hold the window back at start-up.
TEST_F(EventList, ATricklingOrOversizedListAtStartUpEndsAtItsBound) {
  using namespace std::chrono;
  // Shortens the event list's time bound to 1500 ms while keeping its normal reply-size limit, so
  // the 10 s check leaves ample margin.
  const support::BoundsOverride shortList(service::Endpoint::EventList,
                                          {milliseconds(1500), service::kListReplyLimit});
  // One reply trickles with a 200 ms setting, the other is 200 MB; both must end at a bound rather
  // than hold up openWindow.
  for (const servicesim::SimFaults& faults :
       {servicesim::SimFaults{.trickle = milliseconds(200)},
        servicesim::SimFaults{.bodyBytes = 200'000'000}}) {
    sim->setFaults(SimHost::Event, faults);
    ModalDriver driver;
    const auto start = steady_clock::now();
    openWindow();
    EXPECT_LT(steady_clock::now() - start, seconds(10));
    EXPECT_EQ(f().cbeventuid->caption(), "Ikke kontakt med server");
    EXPECT_TRUE(driver.seen().empty());
  }
}

TEST_F(EventList, FailedRefreshShowsTheRequestErrorAndKeepsTheItems) {
  // Chooses event 4711 first so the test can show the failure leaves the choice in place.
  pickEvent(1);
  sim->setFaults(SimHost::Event, servicesim::SimFaults{.status = 500});
  ModalDriver driver;
  // Queues a click on OK so the error box closes and the mouse click returns.
  driver.then(ModalDriver::clickButton("OK"));
  QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
  ASSERT_EQ(driver.handled(), 1);
  EXPECT_TRUE(driver.seen()[0].shows(QStringLiteral("HTTP/1.1 500 Internal Server Error.")))
      << driver.seen()[0].texts.join(" | ").toStdString();
  EXPECT_EQ(boxItems().size(), 4u);
  EXPECT_EQ(f().edArruid->caption(), "4711");
}

TEST_F(EventList, UnusableRepliesFromTheButtonReachTheErrorBoxInNorwegian) {
  // The prefix and each reason are converted to CP1252 with W, the form errorBoxShows expects.
  const std::string prefix = W("Arrangementslisten fra serveren kan ikke brukes: ");
  const std::string good = R"([{"UID": 1, "Name": "Før", "ArrangorName": "IL"}])";
  struct Row {
    const char* name;
    std::string reply;
    std::string reason;
    std::vector<std::string> itemsAfter;
  };
  // Items the good reply gives: the first item, then UID-Name ArrangorName.
  const std::vector<std::string> before = {"Velg arrangement", W("1-Før IL")};
  // Replies rejected as a whole keep the previous items; a bad element leaves only the items built
  // before it, so a failing second element keeps the first event.
  const std::vector<Row> rows = {
      {"not JSON", "<html><body>Vedlikehold</body></html>", "svaret er ikke gyldig JSON", before},
      {"empty body", "", "svaret er ikke gyldig JSON", before},
      {"object without ClientUID", R"({"Events": []})",
       "svaret inneholder ingen liste over arrangementer", before},
      {"ClientUID not a list", R"({"ClientUID": {"UID": 1, "Name": "A", "ArrangorName": "B"}})",
       "svaret inneholder ingen liste over arrangementer", before},
      {"first element lacks a member", R"([{"UID": 1, "Name": "A"}])",
       "et arrangement mangler UID, Name eller ArrangorName", {"Velg arrangement"}},
      {"second element lacks a member",
       R"({"ClientUID": [{"UID": 2, "Name": "A", "ArrangorName": "B"}, {"Name": "C", "ArrangorName": "D"}]})",
       "et arrangement mangler UID, Name eller ArrangorName", {"Velg arrangement", "2-A B"}},
      {"element not an object", R"([4711])", "et arrangement i listen er ikke et objekt",
       {"Velg arrangement"}},
  };
  // A canned server, since the simulator sends no such replies; the window is opened against it as
  // the event host.
  CannedReplyServer& events = canned();
  events.setReply(good, "application/json; charset=utf-8");
  openWindow(events.url());
  // An event chosen; the focus then leaves the event box, which the error box would take away.
  pickEvent(1);
  focusOn(f().Edit1);
  ASSERT_EQ(f().edArruid->caption(), "1");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from the good list again, reloaded by calling the click handler directly,
    // with no message box involved.
    events.setReply(good, "application/json; charset=utf-8");
    w->SpeedButton1Click();
    ASSERT_EQ(boxItems(), before);

    // The bad reply is sent as JSON without a charset.
    events.setReply(row.reply, "application/json");
    ModalDriver driver;
    driver.then(ModalDriver::clickButton("OK"));
    QTest::mouseClick(f().SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(driver.handled(), 1);
    EXPECT_TRUE(driver.seen()[0].shows(errorBoxShows(prefix + W(row.reason))))
        << driver.seen()[0].texts.join(" | ").toStdString();
    EXPECT_EQ(boxItems(), row.itemsAfter);
    // The stored choice "1" survives every failed reload.
    EXPECT_EQ(f().edArruid->caption(), "1");
  }
}

}  // namespace
}  // namespace appservicetest
