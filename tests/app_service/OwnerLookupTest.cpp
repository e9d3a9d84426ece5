// The owner lookup at the secure service host: the owner panel and verdict for each kind of
// reply, the request it sends, and Norwegian letters whatever encoding the reply declares.
#include <gmock/gmock.h>

#include "ServiceWindowFixture.h"
#include "service/RequestBounds.h"
#include "service/ServiceClients.h"
#include "support/BoundsOverride.h"
#include "support/Screenshot.h"

namespace appservicetest {
namespace {

using formats::W;
using servicesim::SimHost;

// Fixture for the lookup tests: an event is chosen, the journal switch is off and the request log
// is empty before each test body.
class OwnerLookup : public ServiceWindow {
 protected:
  void SetUp() override {
    ServiceWindow::SetUp();
    chooseTestEvent();
    // The journal is asked only in the journal tests.
    f().NLDOnOffEmit->setOff(true);
    sim->clearRequests();
  }

  // True only when all three registration widgets show; registrationHidden needs all three hidden,
  // so a half-shown form fails both.
  bool registrationShown() const {
    return f().lbukjent->isVisible() && f().edukjent->isVisible() && f().btukjent->isVisible();
  }
  bool registrationHidden() const {
    return !f().lbukjent->isVisible() && !f().edukjent->isVisible() && !f().btukjent->isVisible();
  }
};

// Each row is one chip whose owner the simulator knows, with the panel texts, colour and verdict
// that must follow.
TEST_F(OwnerLookup, FoundOwnersFillThePanelAndFollowTheVerdictRule) {
  struct Row {
    const char* name;
    std::string chip;
    std::vector<std::string> texts;
    QColor colour;
    bool ok;                  // pnOk shown, pnUgyldig hidden; else the other way round
    std::string verdict;      // lbLbrikkenerok text
    bool verdictVisible;
  };
  // Rows cover an age-passed chip, a relay runner shown as number-Etappe: leg, a chip whose names
  // read "Ukjent", a rental chip with its own verdict text, and a too-old chip whose light red
  // panel and hidden verdict hold with the journal off.
  const std::vector<Row> rows = {
      {"age passed", "4123451", {"101", W("Åse"), W("Bjørnstad"), W("Ørsta IL")}, kGreen, true, "Ok", true},
      {"relay runner", "4123469", {"12-Etappe: 3", "Kari", "Nordmann", W("Sørøya IL")}, kGreen, true, "Ok", true},
      {"leg not shown by name", "4123485", {"Ukjent", "Ukjent", "Ukjent", "-"}, kGreen, true, "Ok", true},
      {"rental chip", "1234", {"104", "Leie", "Brikke", W("Arrangøren")}, kGreen, true, "Leiebrikke Ok", true},
      {"too old, journal off", "3500014", {"103", "Gammel", "Ubyttet", "Eldre IL"}, kLightRed, false, "Ok", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Reset before each check so the true below proves this lookup found the owner.
    w->eierfunnet = false;
    checkWith(row.chip);
    EXPECT_EQ(ownerTexts(), row.texts);
    EXPECT_TRUE(w->eierfunnet);
    EXPECT_TRUE(f().pnEier->isVisible());
    EXPECT_TRUE(f().Lbst->isVisible());
    EXPECT_EQ(f().pnEier->color(), row.colour);
    EXPECT_EQ(f().pnOk->isVisible(), row.ok);
    EXPECT_EQ(f().pnUgyldig->isVisible(), !row.ok);
    EXPECT_EQ(f().lbLbrikkenerok->caption(), row.verdict);
    EXPECT_EQ(f().lbLbrikkenerok->isVisible(), row.verdictVisible);
    EXPECT_TRUE(registrationHidden());
    // Both timers running show the check went on past the lookup to its timers.
    EXPECT_TRUE(w->Timer1.enabled());
    EXPECT_TRUE(w->Timer2.enabled());
    if (row.chip == "4123451") support::saveScreenshot(w.get(), "owner-found");
    if (row.chip == "4123469") support::saveScreenshot(w.get(), "owner-relay");
  }
  // One service request per row: no lookup is repeated or skipped.
  EXPECT_EQ(requests(SimHost::Service).size(), rows.size());
}

TEST_F(OwnerLookup, ChipWithoutOwnerInTheEventOffersRegistrationWithTheFocusInIt) {
  // Set to true first so the false below proves this check cleared it.
  w->eierfunnet = true;
  checkWith("4123477");
  EXPECT_FALSE(w->eierfunnet);
  // The fourth text is a single space, not empty.
  EXPECT_EQ(ownerTexts(), (std::vector<std::string>{"Ukjent", "Ukjent", "Ukjent", " "}));
  EXPECT_EQ(f().pnEier->color(), kRed);
  EXPECT_TRUE(f().pnUgyldig->isVisible());
  EXPECT_FALSE(f().pnOk->isVisible());
  // The age strip keeps what the age test showed.
  EXPECT_TRUE(f().bt_brikke_alder_ok->isVisible());
  EXPECT_TRUE(registrationShown());
  // The focus may move only after events are processed, so the test waits up to 2 s for it.
  EXPECT_TRUE(QTest::qWaitFor([this] { return f().edukjent->hasFocus(); }, 2000));
  support::saveScreenshot(w.get(), "owner-unknown-registration");
}

// A lookup that gets no answer says so, with its cause, instead of looking like a verdict or like
// a lookup still running.
TEST_F(OwnerLookup, EmptyReplyAndFailedRequestsChangeOnlyTheOwnerPanel) {
  using namespace std::chrono;
  // Lowers the owner lookup's time bound to 1500 ms with the small reply limit, so the trickle and
  // 200 MB rows end well within the 8 s check below.
  const support::BoundsOverride shortLookup(service::Endpoint::OwnerLookup,
                                            {milliseconds(1500), service::kSmallReplyLimit});
  using Kind = app::LookupFailureKind;
  struct Row {
    const char* name;
    servicesim::SimFaults faults;
    std::vector<std::string> texts;
    QColor colour;
    std::optional<Kind> failure;
    const char* screenshot;
  };
  // First panel text on every row that gets no answer.
  const std::string found = "Ingen svar";
  // The first row is a real answer that the chip is unknown: red, with no failure recorded; every
  // other row is yellow, records a failure kind, and its cause is the second panel text.
  const std::vector<Row> rows = {
      {"no record of the chip", {}, {"Ikke funnet", "Vent..", ".", " "}, kRed, std::nullopt, nullptr},
      {"error status", {.status = 500},
       {found, "Feil fra serveren: HTTP/1.1 500 Internal Server Error", "", ""}, kYellow, Kind::ServerError,
       "owner-lookup-long-cause"},
      {"connection broken mid-reply", {.dropAfterHeaders = true},
       {found, "Ingen kontakt med serveren", "", ""}, kYellow, Kind::NoContact, nullptr},
      {"a reply that trickles", {.trickle = milliseconds(200)},
       {found, "Tidsavbrudd", "", ""}, kYellow, Kind::TimedOut, "owner-lookup-timeout"},
      {"a reply of 200 MB", {.bodyBytes = 200'000'000},
       {found, "Svaret er for stort", "", ""}, kYellow, Kind::TooLarge, nullptr},
      {"a redirect loop", {.redirects = 20},
       {found, "Feil fra serveren: HTTP/1.1 302 Found", "", ""}, kYellow, Kind::ServerError, "owner-lookup-redirect-loop"},
      {"a redirect to plain http", {.redirectToHttp = true},
       {found, "Feil fra serveren: HTTP/1.1 302 Found", "", ""}, kYellow, Kind::ServerError, nullptr},
  };
  // Records whether any row's cause was elided, so the test fails if no row exercises the cut.
  bool cut = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim->setFaults(SimHost::Service, row.faults);
    sim->clearRequests();
    const auto start = steady_clock::now();
    checkWith("4123493");
    EXPECT_LT(steady_clock::now() - start, seconds(8));
    // A redirect that was followed to the plain host would show up as a request there.
    EXPECT_EQ(requests(SimHost::Event).size(), 0u) << "a redirect reached the plain host";
    EXPECT_EQ(ownerTexts(), row.texts);
    EXPECT_EQ(f().pnEier->color(), row.colour);
    EXPECT_TRUE(f().pnEier->isVisible());
    // A failure is recorded exactly when the row expects one; kind and cause are compared only
    // when both exist, so a missing one fails just this line.
    EXPECT_EQ(w->ownerLookupFailure.has_value(), row.failure.has_value());
    if (row.failure && w->ownerLookupFailure) {
      EXPECT_EQ(w->ownerLookupFailure->kind, *row.failure);
      EXPECT_EQ(w->ownerLookupFailure->cause, row.texts[1]);
    }
    // The verdict of the age test stands, no error box, and the check goes on to its timers.
    EXPECT_TRUE(f().pnOk->isVisible());
    EXPECT_FALSE(f().pnUgyldig->isVisible());
    // The verdict text keeps a trailing space, unlike the "Ok" shown with a found owner.
    EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok ");
    EXPECT_TRUE(registrationHidden());
    EXPECT_TRUE(w->Timer1.enabled());
    EXPECT_TRUE(w->Timer2.enabled());
    // A cause too long for the panel is cut at its edge and is the panel's tooltip whole.
    EXPECT_LE(f().lbfornavn->geometry().right(), f().pnEier->width() - 10);
    // The tooltip carries the whole cause, converted from CP1252, only when the label is elided;
    // otherwise it is empty.
    EXPECT_EQ(f().pnEier->toolTip(),
              f().lbfornavn->elided() ? QString::fromStdString(formats::cp1252ToUtf8(row.texts[1])) : QString());
    cut = cut || f().lbfornavn->elided();
    if (row.screenshot) support::saveScreenshot(w.get(), row.screenshot);
  }
  EXPECT_TRUE(cut) << "every cause fits: this test no longer shows the cut";
  // The next lookup that gets an answer clears the failure.
  sim->clearFaults();
  // A lookup that is answered clears both the recorded failure and the tooltip.
  checkWith("4123451");
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  EXPECT_FALSE(w->ownerLookupFailure);
  EXPECT_TRUE(f().pnEier->toolTip().isEmpty());
}

TEST_F(OwnerLookup, AnUntrustedCertificateIsNamedAsTheCause) {
  // A second simulator, whose CA this window does not trust, stands in for the secure host.
  servicesim::ServiceSimulator::Options options;
  options.fixtureText = kFixture;
  // Same fixture data as the main simulator, so only the certificate differs.
  servicesim::ServiceSimulator untrusted(options);
  openWindow({}, untrusted.serviceUrl());
  // The window opened here needs the event choice and journal switch made again, as SetUp made
  // them for the previous one.
  chooseTestEvent();
  f().NLDOnOffEmit->setOff(true);
  checkWith("4123451");
  EXPECT_EQ(ownerTexts(), (std::vector<std::string>{"Ingen svar", "Sertifikatet godtas ikke", "", ""}));
  EXPECT_EQ(f().pnEier->color(), kYellow);
  ASSERT_TRUE(w->ownerLookupFailure);
  EXPECT_EQ(w->ownerLookupFailure->kind, app::LookupFailureKind::Certificate);
  // Refusing the certificate stops the lookup before the host receives any request.
  EXPECT_TRUE(untrusted.requests().empty());
  support::saveScreenshot(w.get(), "owner-lookup-certificate");
  // w is a fixture member and would outlive untrusted, so the window is destroyed while the host
  // still runs.
  w.reset();  // before the host goes
}

TEST_F(OwnerLookup, WithoutAChosenEventNothingIsAskedAndThePanelSaysSo) {
  // The box shows an event but no choice was made since start-up.
  f().edArruid->setCaption("");
  checkWith("4123451");
  EXPECT_TRUE(requests(SimHost::Service).empty());
  EXPECT_EQ(ownerTexts(),
            (std::vector<std::string>{"", "Arrangement ikke  valgt", W("Søk i base utilgjengelig"), " "}));
  // Lbst is hidden while the panel shows this message, and shown again after the next lookup with
  // an event.
  EXPECT_FALSE(f().Lbst->isVisible());
  // Yellow, and pnOk stays shown: a missing event does not fail the chip.
  EXPECT_EQ(f().pnEier->color(), kYellow);
  EXPECT_TRUE(f().pnOk->isVisible());
  EXPECT_TRUE(w->Timer1.enabled());

  // The next lookup with an event shows the caption again.
  chooseTestEvent();
  checkWith("4123451");
  EXPECT_TRUE(f().Lbst->isVisible());
  EXPECT_EQ(f().lbStartnr->caption(), "101");
}

TEST_F(OwnerLookup, RequestCarriesTheEventAndTheFieldAsTypedEncodedAsOneValueEach) {
  struct Row {
    std::string field;
    std::string target;
    std::string bib;  // as the service decodes it (UTF-8)
  };
  // A plain number, zero, a field with a blank, and one with characters that would split or end a
  // query; each must arrive as one bib value.
  const std::vector<Row> rows = {
      {"4123451", "/getTagOwner?eventUID=4711&bib=4123451", "4123451"},
      {"0", "/getTagOwner?eventUID=4711&bib=0", "0"},
      // A field holding more than a number (a lookup after a registration reads it as it stands).
      {"1234567 Sjekksifferfeil", "/getTagOwner?eventUID=4711&bib=1234567%20Sjekksifferfeil",
       "1234567 Sjekksifferfeil"},
      {W("12 3&x=ø#"), "/getTagOwner?eventUID=4711&bib=12%203%26x%3D%C3%B8%23", "12 3&x=ø#"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    sim->clearRequests();
    f().Edit1->setCaption(row.field);
    w->sjekknavn();
    const auto sent = requests(SimHost::Service);
    ASSERT_EQ(sent.size(), 1u);
    // The whole request line is compared, so the percent-encoding must match exactly; the last row
    // shows the CP1252 field sent as UTF-8 (%C3%B8) with &, = and # encoded.
    EXPECT_EQ(sent[0].requestLine, "GET " + row.target + " HTTP/1.1");
    // The decoded parameters prove the service sees exactly two values, eventUID and the whole
    // bib.
    EXPECT_THAT(sent[0].params,
                ::testing::UnorderedElementsAre(std::pair<std::string, std::string>("eventUID", "4711"),
                                                std::pair<std::string, std::string>("bib", row.bib)));
    // Even this GET carries Content-Type application/xml, the content type set on IdHTTP1.
    EXPECT_EQ(sent[0].header("Content-Type"), std::optional<std::string>("application/xml"));
  }
  // Redirects are followed by the client; the failure test above shows a loop or a switch to http
  // still ends as an error.
  EXPECT_TRUE(w->clients().IdHTTP1.followRedirects());
  EXPECT_EQ(w->clients().IdHTTP1.contentType(), "application/xml");
}

TEST_F(OwnerLookup, ReplyShapesTheSimulatorDoesNotSend) {
  // A canned server stands in for the secure host to send XML the simulator never does; the event
  // choice and journal switch are made again for the new window.
  CannedReplyServer& service = canned();
  openWindow({}, service.url());
  chooseTestEvent();
  f().NLDOnOffEmit->setOff(true);
  struct Row {
    const char* name;
    std::string xml;
    std::vector<std::string> texts;
    QColor colour;
    bool ok;
    bool registration;
  };
  const std::string person = R"(fornavn="Kari" etternavn="Li" klubbnavn="IL")";
  // Without erstafettdeltaker the record takes the relay form, with sortering as the leg and empty
  // when absent; of repeated attributes the first counts, of several records the last; entity and
  // character references are decoded.
  const std::vector<Row> rows = {
      {"no relay flag: relay form", "<root><d startnummer=\"12\" sortering=\"2\" " + person + "/></root>",
       {"12-Etappe: 2", "Kari", "Li", "IL"}, kGreen, true, false},
      {"no relay flag, no leg", "<root><d startnummer=\"12\" " + person + "/></root>",
       {"12-Etappe: ", "Kari", "Li", "IL"}, kGreen, true, false},
      {"a repeated attribute: the first one counts",
       "<root><d startnummer=\"7\" erstafettdeltaker=\"0\" startnummer=\"8\" " + person + "/></root>",
       {"7", "Kari", "Li", "IL"}, kGreen, true, false},
      {"two records: the last one is shown",
       "<root><d startnummer=\"1\" erstafettdeltaker=\"0\"/><d startnummer=\"2\" erstafettdeltaker=\"0\" " +
           person + "/></root>",
       {"2", "Kari", "Li", "IL"}, kGreen, true, false},
      {"references in values",
       R"(<root><d startnummer="5" erstafettdeltaker="0" fornavn="Ola &amp; Kari" etternavn="S&#248;rli" klubbnavn="&lt;IL&gt;"/></root>)",
       {"5", "Ola & Kari", W("Sørli"), "<IL>"}, kGreen, true, false},
      {"record written with an end tag is not read",
       "<root><d startnummer=\"12\" erstafettdeltaker=\"0\" " + person + "></d></root>",
       {"Ukjent", "Ukjent", "Ukjent", " "}, kRed, false, true},
      {"record without attributes is not an owner", "<root><d/></root>",
       {"Ukjent", "Ukjent", "Ukjent", ""}, kRed, false, true},
      // Root as one empty tag: the record form with empty values, and no end tag settles
      // anything, so the panel stays yellow and the age verdict stands.
      {"root written as one empty tag", "<root/>", {"-Etappe: ", "", "", ""}, kYellow, true, false},
  };
  // Of the failing rows, a record closed by an end tag and an empty record both count as no owner,
  // red with registration offered, but differ in the fourth text, " " against "".
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared as UTF-8 XML; the encoding test below varies this.
    service.setReply(row.xml, "text/xml; charset=utf-8");
    checkWith("4123451");
    EXPECT_EQ(ownerTexts(), row.texts);
    EXPECT_EQ(f().pnEier->color(), row.colour);
    EXPECT_TRUE(f().pnEier->isVisible());
    EXPECT_EQ(f().pnOk->isVisible(), row.ok);
    EXPECT_EQ(f().pnUgyldig->isVisible(), !row.ok);
    // Only the no-owner rows offer registration.
    EXPECT_EQ(f().edukjent->isVisible(), row.registration);
  }
}

TEST_F(OwnerLookup, NorwegianLettersComeOutRightWhateverTheReplyDeclares) {
  CannedReplyServer& service = canned();
  openWindow({}, service.url());
  chooseTestEvent();
  f().NLDOnOffEmit->setOff(true);

  // The record is UTF-8 in the source; latin1Record is the same text converted to CP1252 by W, so
  // each letter is one byte.
  const std::string record =
      R"(<root><deltaker startnummer="101" fornavn="Åse" etternavn="Bjørnstad" klubbnavn="Ørsta IL æ" erstafettdeltaker="0"/></root>)";
  const std::string utf8Prolog = R"(<?xml version="1.0" encoding="utf-8"?>)";
  const std::string latin1Record = W(record);
  struct Row {
    const char* name;
    std::string body;
    std::string contentType;
  };
  // Every row must give the same panel, whether the encoding comes from a prolog, a header, a byte
  // order mark or none, and even when a UTF-8 prolog sits over single-byte text.
  const std::vector<Row> rows = {
      {"UTF-8 prolog, UTF-8 header", utf8Prolog + record, "text/xml; charset=utf-8"},
      {"UTF-8 prolog, no charset in the header", utf8Prolog + record, "text/xml"},
      {"UTF-8 prolog, no header", utf8Prolog + record, ""},
      {"no prolog, UTF-8 header", record, "application/xml; charset=UTF-8"},
      {"no prolog, no charset", record, "text/xml"},
      {"byte order mark, no prolog", "\xEF\xBB\xBF" + record, "text/xml"},
      {"ISO-8859-1 prolog, no charset", R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + latin1Record,
       "text/xml"},
      {"ISO-8859-1 prolog, ISO-8859-1 header",
       R"(<?xml version="1.0" encoding="iso-8859-1"?>)" + latin1Record, "text/xml; charset=iso-8859-1"},
      {"windows-1252 prolog", R"(<?xml version="1.0" encoding="windows-1252"?>)" + latin1Record,
       "text/xml; charset=windows-1252"},
      {"no prolog, ISO-8859-1 header", latin1Record, "text/xml; charset=ISO-8859-1"},
      {"UTF-8 prolog over Latin-1 bytes", utf8Prolog + latin1Record, "text/xml; charset=utf-8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    service.setReply(row.body, row.contentType);
    checkWith("4123451");
    EXPECT_EQ(ownerTexts(),
              (std::vector<std::string>{"101", W("Åse"), W("Bjørnstad"), W("Ørsta IL æ")}));
    EXPECT_EQ(f().pnEier->color(), kGreen);
  }
  support::saveScreenshot(w.get(), "owner-latin1-reply");

  // A UTF-8 reply with one letter cut short: only that letter is lost, the others stay right.
  const std::string cutLetter =
      R"(<root><deltaker startnummer="101" fornavn="Åse" etternavn="Bjørnstad" klubbnavn="Ørsta IL )"
      "\xC3" R"(" erstafettdeltaker="0"/></root>)";
  // The byte 0xC3 starts a two-byte letter but is followed by the quote; with or without a
  // declared charset the panel shows it as the single byte 0xBF after "Ørsta IL ".
  for (const std::string& contentType : {"text/xml; charset=utf-8", "text/xml"}) {
    SCOPED_TRACE(contentType);
    service.setReply(cutLetter, contentType);
    checkWith("4123451");
    EXPECT_EQ(ownerTexts(), (std::vector<std::string>{"101", W("Åse"), W("Bjørnstad"),
                                                      W("Ørsta IL ") + "\xBF"}));
  }
}

}  // namespace
}  // namespace appservicetest
