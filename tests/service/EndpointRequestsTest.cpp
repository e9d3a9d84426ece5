// The five endpoints over real sockets: exact request lines and headers, and the simulated
// services' answers as the station reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SimulatorTestSupport.h"
#include "formats/Cp1252.h"
#include "service/EHttpProtocolError.h"
#include "service/ServiceUrls.h"

namespace {

using namespace std::chrono;
using formats::W;
using servicesim::SimHost;
using servicetest::SimulatorTest;

class EndpointRequests : public SimulatorTest {};

TEST_F(EndpointRequests, RequestLineAndHeadersOfEveryEndpoint) {
  // The password holds '#', '+', a space, a literal "%41" and three non-ASCII letters, so each
  // request line below checks that every one is percent-encoded and that "%41" becomes "%2541"
  // rather than being decoded.
  const std::string password = W("p#q+r %41 æøå");
  struct Case {
    const char* what;
    std::function<std::string()> send;
    SimHost host;
    std::string requestLine;
  };
  // Each endpoint goes through the client the station uses for it: IdEvent for the lists, IdHTTP1
  // for owner lookup and registration, Atiduri for the journal. The event list's expected toDate
  // lies five days after the date given.
  const Case cases[] = {
      {"event list", [&] { return clients.IdEvent.getBytes(service::eventListUrl(hosts, 2026y / March / 8)); },
       SimHost::Event,
       "GET /FartlekWS/FLService.svc/eventsWithFilter?fromDate=2026-03-08&toDate=2026-03-13"
       "&arrangorUID=&showGren=&serie=&forbund=&showAll=true&pageRows=99&page=1&sortDir=asc"
       "&speaker=false%20 HTTP/1.1"},
      {"start list", [&] { return clients.IdEvent.getBytes(service::startListUrl(hosts, "ola", password, "4711")); },
       SimHost::Event,
       "GET /FartlekWS/FLEventService.svc/v1/LTSGetEventData?username=ola"
       "&password=p%23q%2Br%20%2541%20%C3%A6%C3%B8%C3%A5&EventUID=4711&ClientUID=0&cmd=All HTTP/1.1"},
      {"owner lookup", [&] { return clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "47&11", "41#23")); },
       SimHost::Service, "GET /getTagOwner?eventUID=47%2611&bib=41%2323 HTTP/1.1"},
      {"registration",
       [&] { return clients.IdHTTP1.getText(service::setChipsUrl(hosts, "ola", password, "4711", "1 04", "4123485")); },
       SimHost::Service,
       "GET /FartlekWS/FLEVentService.svc/v1/setChips?username=ola"
       "&password=p%23q%2Br%20%2541%20%C3%A6%C3%B8%C3%A5&eventUID=4711&bib=1%2004&chip2=4123485 HTTP/1.1"},
      {"battery journal", [&] { return clients.Atiduri.getText(service::journalUrl(hosts, W("35+0 å"))); },
       SimHost::Journal, "GET /brenu/get_last_journalentries.php?Y=35%2B0%20%C3%A5 HTTP/1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing first leaves only this case's traffic, so a count of one also shows no redirect or
    // retry went out.
    sim.clearRequests();
    // Not an ASSERT, so a failing reply still lets the checks below report what was sent.
    EXPECT_NO_THROW(c.send());
    const auto sent = sim.requests();
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = sent.front();
    // The URL builder must aim at the right simulated host for the endpoint.
    EXPECT_EQ(request.host, c.host);
    // Compared byte for byte. Key order, the empty filter values and the trailing "%20" after
    // speaker=false must all match.
    EXPECT_EQ(request.requestLine, c.requestLine);
    EXPECT_EQ(request.header("Accept"),
              "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    // The fixed headers replace libcurl's own rather than joining them.
    for (const char* name : {"Accept", "User-Agent", "Host"}) {
      // Each fixed name must occur exactly once; a count of 2 would mean a default value went out
      // beside the fixed one.
      EXPECT_EQ(std::count_if(request.headers.begin(), request.headers.end(),
                              [&](const auto& header) { return header.first == name; }),
                1)
          << name;
    }
    // These are body-less GETs without login, so none of these headers may appear.
    EXPECT_FALSE(request.header("Content-Type"));
    EXPECT_FALSE(request.header("Content-Length"));
    EXPECT_FALSE(request.header("Authorization"));
  }
}

// The service sees the values the operator typed, not extra keys cut out of them.
TEST_F(EndpointRequests, ValuesArriveIntactAtTheService) {
  clients.IdEvent.getBytes(service::startListUrl(hosts, "ola", W("p#q+r %41 æøå"), "4711"));
  // The parameters as the simulator decoded them, not the raw request line.
  const auto request = lastRequest(SimHost::Event);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ClientUID", "0"},       {"EventUID", "4711"}, {"cmd", "All"},
      {"password", "p#q+r %41 \xC3\xA6\xC3\xB8\xC3\xA5"}, {"username", "ola"}};
  // The pairs are compared in byte order of their keys, uppercase first. The password must come
  // back whole, with '+' not turned into a space and nothing cut at '#'.
  EXPECT_EQ(request.params, expected);
}

// Without wrapping, the event list is a bare JSON array. After setWrapLists(true), the start list
// arrives inside an object keyed ClientUID.
TEST_F(EndpointRequests, EventAndStartListsBareOrUnderClientUID) {
  const std::string events = clients.IdEvent.getBytes(service::eventListUrl(hosts, 2026y / May / 1));
  EXPECT_EQ(events, "[{\"ArrangorName\":\"\xC3\x98rsta IL\",\"Name\":\"Testl\xC3\xB8p\",\"UID\":4711}]");
  sim.setWrapLists(true);
  const std::string wrapped = clients.IdEvent.getBytes(service::startListUrl(hosts, "ola", W("p#q+r %41 æøå"), "4711"));
  // rfind from position 0 tests only for a prefix: the reply must begin with the wrapper and its
  // array.
  EXPECT_EQ(wrapped.rfind("{\"ClientUID\":[{", 0), 0u) << wrapped;
  EXPECT_NE(wrapped.find("\"chipid\":\"4123451\""), std::string::npos);
}

TEST_F(EndpointRequests, StartListRefusesWrongCredentials) {
  try {
    clients.IdEvent.getBytes(service::startListUrl(hosts, "ola", "wrong", "4711"));
    FAIL() << "wrong credentials accepted";
  } catch (const service::EHttpProtocolError& e) {
    // The error text is the status line alone, while status() gives the code as a number.
    EXPECT_STREQ(e.what(), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(e.status(), 401);
  }
}

TEST_F(EndpointRequests, OwnerLookupAnswersOwnerNoOwnerOrNothing) {
  // UTF-8 from the service arrives as Windows-1252 text.
  EXPECT_EQ(clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "4711", "4123451")),
            W("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><deltaker startnummer=\"101\" "
              "fornavn=\"Åse\" etternavn=\"Bjørnstad\" klubbnavn=\"Ørsta IL\" erstafettdeltaker=\"0\" "
              "sortering=\"1\" etappenavn=\"\"/></root>"));
  // A chip without an owner gets an empty root element.
  EXPECT_EQ(clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "4711", "4123477")),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root></root>");
  // A third answer is an empty body, kept distinct from the empty root above.
  EXPECT_EQ(clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "4711", "4123485")), "");
}

// Registration changes the simulator's state: chip 4123485 has no owner until it is set on bib
// 104.
TEST_F(EndpointRequests, RegistrationThenOwnerLookupNamesTheParticipant) {
  const std::string password = W("p#q+r %41 æøå");
  // An unknown bib is answered in plain text, not with an HTTP error, so getText returns the
  // message.
  EXPECT_EQ(clients.IdHTTP1.getText(service::setChipsUrl(hosts, "ola", password, "4711", "999", "4123485")),
            "This bib does not exists");
  // The refused registration left the chip still without an owner.
  EXPECT_EQ(clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "4711", "4123485")), "");
  EXPECT_EQ(clients.IdHTTP1.getText(service::setChipsUrl(hosts, "ola", password, "4711", "104", "4123485")),
            "OK");
  const std::string owner = clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "4711", "4123485"));
  EXPECT_NE(owner.find("startnummer=\"104\""), std::string::npos) << owner;
  EXPECT_NE(owner.find("etternavn=\"Brattli\""), std::string::npos) << owner;
  // Wrong credentials on registration raise the protocol error, as they do for the start list.
  EXPECT_THROW(clients.IdHTTP1.getText(service::setChipsUrl(hosts, "ola", "wrong", "4711", "104", "1")),
               service::EHttpProtocolError);
}

TEST_F(EndpointRequests, JournalReportsReplacedBatteries) {
  // Chip 3500006's journal mentions a replaced battery and 3500014's does not.
  EXPECT_NE(clients.Atiduri.getText(service::journalUrl(hosts, "3500006")).find("Replaced battery"),
            std::string::npos);
  EXPECT_EQ(clients.Atiduri.getText(service::journalUrl(hosts, "3500014")).find("Replaced battery"),
            std::string::npos);
}

// Builds its own simulator from the demo data file kept with the tool, so a broken demo file fails
// here.
TEST(ServiceSimulatorDemoData, LoadsAndServesTheDemoFixture) {
  servicesim::ServiceSimulator::Options options;
  options.fixtureFile = std::string(BRIKKESJEKK_TEST_SOURCE_DIR) + "/tools/servicesim/demo-data.json";
  servicesim::ServiceSimulator sim(options);
  // The trust store gets the simulator's CA file so its https hosts are accepted.
  service::ServiceClients clients(std::make_shared<service::TrustStore>(sim.caFile()));
  const service::ServiceHosts hosts{sim.eventUrl(), sim.serviceUrl(), sim.journalUrl()};
  const std::string events = clients.IdEvent.getBytes(service::eventListUrl(hosts, 2026y / May / 1));
  EXPECT_NE(events.find("Testl\xC3\xB8p"), std::string::npos);
  EXPECT_NE(clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "4711", "4123451")).find(W("Åse")),
            std::string::npos);
}

// A simulator nobody talked to must still end: destroyed before its servers' threads began
// accepting, it once waited for them for ever.
TEST(ServiceSimulatorLifetime, EndsWhenDestroyedRightAfterStarting) {
  servicesim::ServiceSimulator::Options options;
  // "{}" is a fixture with no data, still enough to start every server.
  options.fixtureText = "{}";
  // Fifty quick rounds of building and destroying with no request between; a hang shows as a test
  // that never ends.
  for (int i = 0; i < 50; ++i) {
    servicesim::ServiceSimulator sim(options);
    // Reading the URLs uses the live simulator; different values show the event and journal hosts
    // got separate addresses.
    EXPECT_NE(sim.eventUrl(), sim.journalUrl());
  }
}

}  // namespace
