// The clients' cookies, redirects, TLS trust, failures, time-outs, Content-Type and connections,
// over real sockets against the service simulator.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <unistd.h>

#include "support/ClosedPort.h"
#include "SimulatorTestSupport.h"
#include "service/EHttpProtocolError.h"
#include "service/EReplyTooLarge.h"
#include "service/ESocketError.h"
#include "service/ETimeoutError.h"
#include "service/ETlsError.h"
#include "service/ServiceUrls.h"

namespace {

using namespace std::chrono;
using servicesim::SimFaults;
using servicesim::SimHost;
using servicetest::SimulatorTest;

// The fixture user's password, in Windows-1252.
constexpr const char* kPassword = "p#q+r %41 \xE6\xF8\xE5";

class HttpClientTest : public SimulatorTest {
protected:
  std::string eventList() { return clients.IdEvent.getBytes(service::eventListUrl(hosts, 2026y / May / 1)); }
  std::string startList() {
    return clients.IdEvent.getBytes(service::startListUrl(hosts, "ola", kPassword, "4711"));
  }
  std::string ownerLookup() { return clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "4711", "4123451")); }
  std::string journal() { return clients.Atiduri.getText(service::journalUrl(hosts, "3500006")); }
};

// The text of the error a call raises, checked to be of kind E.
template <typename E, typename F>
std::string errorText(F&& call) {
  try {
    call();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "wrong error kind: " << e.what();
    return {};
  }
  ADD_FAILURE() << "no error raised";
  return {};
}

using support::closedPort;

TEST_F(HttpClientTest, EachClientKeepsItsOwnCookies) {
  sim.setFaults(SimHost::Event, SimFaults{.setCookies = {"sid=abc; Path=/", "plainsecure=1; Secure"}});
  eventList();
  sim.clearFaults();
  startList();
  const auto startListRequest = lastRequest(SimHost::Event);
  EXPECT_EQ(startListRequest.cookie("sid"), "abc");
  // A secure cookie offered over plain http is not kept.
  EXPECT_FALSE(startListRequest.cookie("plainsecure"));

  // IdHTTP1 and Atiduri never send IdEvent's cookie, not even to the same host.
  clients.IdHTTP1.getBytes(hosts.event + "/FartlekWS/FLService.svc/eventsWithFilter");
  EXPECT_TRUE(lastRequest(SimHost::Event).cookies.empty());
  clients.Atiduri.getBytes(hosts.event + "/FartlekWS/FLService.svc/eventsWithFilter");
  EXPECT_TRUE(lastRequest(SimHost::Event).cookies.empty());
  ownerLookup();
  EXPECT_TRUE(lastRequest(SimHost::Service).cookies.empty());
}

TEST_F(HttpClientTest, SecureCookieOverHttpsIsSentBackOnlyOverHttps) {
  sim.setFaults(SimHost::Service, SimFaults{.setCookies = {"token=t1; Secure; Path=/"}});
  ownerLookup();
  sim.clearFaults();
  ownerLookup();
  EXPECT_EQ(lastRequest(SimHost::Service).cookie("token"), "t1");
}

TEST_F(HttpClientTest, MetaHttpEquivSetCookieCountsLikeTheHeader) {
  sim.setFaults(SimHost::Event,
                SimFaults{.metaSetCookies = {"meta=m1; Path=/FartlekWS/FLEventService.svc"}});
  eventList();
  sim.clearFaults();
  startList();
  EXPECT_EQ(lastRequest(SimHost::Event).cookie("meta"), "m1");
  eventList();
  EXPECT_FALSE(lastRequest(SimHost::Event).cookie("meta")) << "cookie sent outside its path";
}

TEST_F(HttpClientTest, IdHTTP1FollowsFourteenRedirectsAndFailsAtTheFifteenth) {
  // A loop would end on the 15th redirect's empty body, which reads as "no record of the chip".
  sim.setFaults(SimHost::Service, SimFaults{.redirects = 20});
  EXPECT_EQ(errorText<service::EHttpProtocolError>([&] { ownerLookup(); }), "HTTP/1.1 302 Found");
  const auto sent = sim.requests(SimHost::Service);
  ASSERT_EQ(sent.size(), 15u);  // the request and 14 redirects followed
  EXPECT_EQ(sent.front().path, "/getTagOwner");
  EXPECT_EQ(sent.back().target, "/redirect/14?of=20");

  // A chain of 14 is followed to its end, and a shorter one too.
  for (int chain : {14, 3}) {
    sim.setFaults(SimHost::Service, SimFaults{.redirects = chain});
    EXPECT_EQ(ownerLookup(), "End of the redirect chain\n") << chain;
  }
}

TEST_F(HttpClientTest, ARedirectFromHttpsToPlainHttpIsRefused) {
  sim.setFaults(SimHost::Service, SimFaults{.redirectToHttp = true});
  const std::string owner = errorText<service::EHttpProtocolError>([&] { ownerLookup(); });
  EXPECT_EQ(owner, "Omdirigering fra https til http avvist: HTTP/1.1 302 Found");
  const std::string registration = errorText<service::EHttpProtocolError>([&] {
    clients.IdHTTP1.getText(service::setChipsUrl(hosts, "ola", kPassword, "4711", "104", "1"));
  });
  EXPECT_EQ(registration, owner);
  // Neither the owner's reply nor the password travelled in clear text.
  EXPECT_TRUE(sim.requests(SimHost::Event).empty());
  // The event host's client follows no redirect at all, so none to http either.
  service::HttpClient idEvent({"IdEvent", false, true}, trust);
  EXPECT_EQ(errorText<service::EHttpProtocolError>(
                [&] { idEvent.getBytes(hosts.service + "/getTagOwner?eventUID=4711&bib=1"); }),
            "HTTP/1.1 302 Found");
  EXPECT_TRUE(sim.requests(SimHost::Event).empty());
}

TEST_F(HttpClientTest, ClientsThatDoNotFollowFailOnARedirect) {
  sim.setFaults(SimHost::Event, SimFaults{.redirects = 20});
  EXPECT_EQ(errorText<service::EHttpProtocolError>([&] { startList(); }), "HTTP/1.1 302 Found");
  EXPECT_EQ(sim.requests(SimHost::Event).size(), 1u);
  sim.setFaults(SimHost::Journal, SimFaults{.redirects = 1});
  EXPECT_EQ(errorText<service::EHttpProtocolError>([&] { journal(); }), "HTTP/1.1 302 Found");
  // IdHTTP1 switched off following fails the same way.
  clients.IdHTTP1.setFollowRedirects(false);
  sim.setFaults(SimHost::Service, SimFaults{.redirects = 1});
  EXPECT_EQ(errorText<service::EHttpProtocolError>([&] { ownerLookup(); }), "HTTP/1.1 302 Found");
}

TEST_F(HttpClientTest, HttpsNeedsATrustedCertificateNamingTheHost) {
  EXPECT_NO_THROW(ownerLookup());

  service::HttpClient systemTrustOnly({"IdHTTP1", true, true}, std::make_shared<service::TrustStore>());
  const std::string unknownCa = errorText<service::ETlsError>(
      [&] { systemTrustOnly.getText(service::ownerLookupUrl(hosts, "4711", "4123451")); });
  EXPECT_NE(unknownCa.find("certificate"), std::string::npos) << unknownCa;

  servicesim::ServiceSimulator::Options options = servicetest::SimulatorTest::options();
  options.certificateNames = {"wrong.example"};
  servicesim::ServiceSimulator wrongName(options);
  service::HttpClient trusting({"IdHTTP1", true, true}, std::make_shared<service::TrustStore>(wrongName.caFile()));
  const std::string mismatch = errorText<service::ETlsError>(
      [&] { trusting.getText(wrongName.serviceUrl() + "/getTagOwner?eventUID=4711&bib=4123451"); });
  EXPECT_NE(mismatch.find("127.0.0.1"), std::string::npos) << mismatch;
  EXPECT_TRUE(wrongName.requests().empty()) << "a request went out over an untrusted connection";

  service::HttpClient missingCa({"IdHTTP1", true, true},
                                std::make_shared<service::TrustStore>("/nonexistent/ca.pem"));
  const std::string missing = errorText<service::ETlsError>(
      [&] { missingCa.getText(service::ownerLookupUrl(hosts, "4711", "4123451")); });
  EXPECT_NE(missing.find("/nonexistent/ca.pem"), std::string::npos) << missing;
}

// The station's clients trust what BRIKKESJEKK_CA_FILE names besides the system's store.
TEST_F(HttpClientTest, DefaultTrustComesFromTheEnvironment) {
  const std::string url = service::ownerLookupUrl(hosts, "4711", "4123451");
  setenv("BRIKKESJEKK_CA_FILE", sim.caFile().c_str(), 1);
  service::ServiceClients trusting;
  EXPECT_NE(trusting.IdHTTP1.getText(url).find("startnummer=\"101\""), std::string::npos);

  setenv("BRIKKESJEKK_CA_FILE", "/nonexistent/organiser-ca.pem", 1);
  service::ServiceClients missingFile;
  EXPECT_NE(errorText<service::ETlsError>([&] { missingFile.IdHTTP1.getText(url); })
                .find("/nonexistent/organiser-ca.pem"),
            std::string::npos);

  unsetenv("BRIKKESJEKK_CA_FILE");
  service::ServiceClients systemOnly;
  EXPECT_NE(errorText<service::ETlsError>([&] { systemOnly.IdHTTP1.getText(url); }).find("certificate"),
            std::string::npos);
}

TEST_F(HttpClientTest, AtiduriSpeaksPlainHttpOnly) {
  const std::string text =
      errorText<service::ESocketError>([&] { clients.Atiduri.getText(hosts.service + "/getTagOwner"); });
  EXPECT_NE(text.find("https"), std::string::npos) << text;
  EXPECT_TRUE(sim.requests().empty());
}

TEST_F(HttpClientTest, FailuresRaiseTheStationsErrorKinds) {
  const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
  const std::string refused = errorText<service::ESocketError>([&] { clients.IdEvent.getBytes(refusedUrl); });
  EXPECT_EQ(refused.rfind("Socket Error: ", 0), 0u) << refused;

  sim.setFaults(SimHost::Event, SimFaults{.status = 404});
  EXPECT_EQ(errorText<service::EHttpProtocolError>([&] { eventList(); }), "HTTP/1.1 404 Not Found");
  sim.setFaults(SimHost::Service, SimFaults{.status = 500});
  EXPECT_EQ(errorText<service::EHttpProtocolError>([&] { ownerLookup(); }),
            "HTTP/1.1 500 Internal Server Error");
  sim.setFaults(SimHost::Journal, SimFaults{.status = 503});
  EXPECT_EQ(errorText<service::EHttpProtocolError>([&] { journal(); }), "HTTP/1.1 503 Service Unavailable");

  sim.setFaults(SimHost::Journal, SimFaults{.dropAfterHeaders = true});
  const std::string dropped = errorText<service::ESocketError>([&] { journal(); });
  EXPECT_NE(dropped.find("transfer closed"), std::string::npos) << dropped;

  const service::ServiceHosts unset{};
  const std::string notConfigured = errorText<service::ESocketError>(
      [&] { clients.IdHTTP1.getText(service::ownerLookupUrl(unset, "4711", "1")); });
  EXPECT_NE(notConfigured.find("no address configured"), std::string::npos) << notConfigured;
}

TEST_F(HttpClientTest, AStalledReplyFailsAfterTheIdleTimeout) {
  sim.setFaults(SimHost::Journal, SimFaults{.stall = seconds(20)});
  clients.Atiduri.setTimeouts(seconds(5), milliseconds(500));
  const auto start = steady_clock::now();
  const std::string text = errorText<service::ESocketError>([&] { journal(); });
  const auto waited = steady_clock::now() - start;
  EXPECT_EQ(text, "Socket Error: Read timed out: nothing received for 500 ms");
  EXPECT_GE(waited, milliseconds(500));
  EXPECT_LT(waited, seconds(10)) << "the request waited for the stalled reply";
}

// Each byte restarts the idle bound; only the total bound ends a reply that never finishes.
TEST_F(HttpClientTest, ATricklingReplyFailsAtTheTotalBoundNotLater) {
  sim.setFaults(SimHost::Journal, SimFaults{.trickle = milliseconds(100)});
  const auto start = steady_clock::now();
  const std::string text = errorText<service::ETimeoutError>([&] {
    clients.Atiduri.getText(service::journalUrl(hosts, "3500006"),
                            {milliseconds(1500), service::kSmallReplyLimit});
  });
  const auto waited = steady_clock::now() - start;
  EXPECT_EQ(text, "Tidsavbrudd: svaret fra serveren var ikke ferdig innen 1500 ms.");
  EXPECT_GE(waited, milliseconds(1400));
  EXPECT_LT(waited, seconds(8)) << "the reply trickled on past the bound";

  // The bound covers a whole redirect chain, not each hop: here each hop stalls 400 ms.
  sim.setFaults(SimHost::Service, SimFaults{.redirects = 10, .stall = milliseconds(400)});
  const auto chainStart = steady_clock::now();
  EXPECT_EQ(errorText<service::ETimeoutError>([&] {
              clients.IdHTTP1.getText(service::ownerLookupUrl(hosts, "4711", "4123451"),
                                      {seconds(2), service::kSmallReplyLimit});
            }),
            "Tidsavbrudd: svaret fra serveren var ikke ferdig innen 2 sekunder.");
  EXPECT_LT(steady_clock::now() - chainStart, seconds(8));
  EXPECT_LT(sim.requests(SimHost::Service).size(), 8u);
}

// The whole of the process's resident memory at its peak, in bytes.
long peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

TEST_F(HttpClientTest, AnOversizedReplyIsRefusedEarlyWithoutBeingHeld) {
  constexpr std::size_t k200MB = 200u * 1000u * 1000u;
  const long peakBefore = peakResidentBytes();
  struct Row {
    const char* name;
    SimFaults faults;
    service::RequestBounds bounds;
    std::string text;
  };
  const Row rows[] = {
      {"owner reply of 200 MB, no length announced", {.bodyBytes = k200MB},
       service::HttpClient::kDefaultBounds, "Svaret fra serveren er for stort (over 1 MB)."},
      {"owner reply of 200 MB, length announced", {.bodyBytes = k200MB, .bodyLengthKnown = true},
       service::HttpClient::kDefaultBounds, "Svaret fra serveren er for stort (over 1 MB)."},
      {"list of 200 MB", {.bodyBytes = k200MB},
       {seconds(15), service::kListReplyLimit}, "Svaret fra serveren er for stort (over 32 MB)."},
      {"one byte past the bound", {.bodyBytes = service::kMiB + 1},
       service::HttpClient::kDefaultBounds, "Svaret fra serveren er for stort (over 1 MB)."},
      {"a header line of 1 MB", {.headerLineBytes = 1000000}, service::HttpClient::kDefaultBounds,
       "Svaret fra serveren har en for lang linje i hodet (over 100 kB)."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim.setFaults(SimHost::Service, row.faults);
    const std::size_t sentBefore = sim.generatedBodyBytesSent();
    EXPECT_EQ(errorText<service::EReplyTooLarge>([&] {
                clients.IdHTTP1.getBytes(service::ownerLookupUrl(hosts, "4711", "4123451"), row.bounds);
              }),
              row.text);
    // Stopped at the bound, give or take what the sockets held on the way.
    EXPECT_LT(sim.generatedBodyBytesSent() - sentBefore, row.bounds.maxReplyBytes + 16 * service::kMiB);
    // The first row is the 200 MB owner reply: nothing near it was ever held (only the lists'
    // 32 MB bound costs more, and more still under the sanitizers, which keep freed blocks).
    if (&row == &rows[0]) EXPECT_LT(peakResidentBytes() - peakBefore, 64L * 1024 * 1024);
  }
  // Exactly the bound is still an answer.
  sim.setFaults(SimHost::Service, SimFaults{.bodyBytes = service::kMiB});
  EXPECT_EQ(clients.IdHTTP1.getBytes(service::ownerLookupUrl(hosts, "4711", "4123451")).size(),
            service::kMiB);
  // The client goes on as before.
  sim.clearFaults();
  EXPECT_NE(ownerLookup().find("startnummer=\"101\""), std::string::npos);
}

// A request sent on a kept-alive connection that the server closes unanswered is sent again by
// libcurl on a new one; a request on a fresh connection is sent exactly once.
TEST_F(HttpClientTest, ARequestOnAFreshConnectionIsNeverSentTwice) {
  const std::string url = service::setChipsUrl(hosts, "ola", kPassword, "4711", "104", "4123477");
  for (const auto connection : {service::HttpClient::Connection::Reuse, service::HttpClient::Connection::Fresh}) {
    const bool fresh = connection == service::HttpClient::Connection::Fresh;
    SCOPED_TRACE(fresh ? "fresh" : "reused");
    clients.IdHTTP1.disconnect();
    ownerLookup();  // leaves a kept-alive connection
    sim.clearRequests();
    sim.setFaults(SimHost::Service, SimFaults{.closeUnanswered = true});
    errorText<service::ESocketError>([&] { clients.IdHTTP1.getText(url, service::HttpClient::kDefaultBounds, connection); });
    EXPECT_EQ(sim.requests(SimHost::Service).size(), fresh ? 1u : 2u);
    sim.clearFaults();
  }
}

TEST_F(HttpClientTest, AMetaCookieForAPublicSuffixIsNotStored) {
  // "*.localhost" names reach loopback inside libcurl; "localhost" is a public suffix by the
  // list's default rule, as "co.uk" is by an explicit one.
  const std::string port = hosts.event.substr(hosts.event.rfind(':'));
  const std::string path = "/FartlekWS/FLService.svc/eventsWithFilter";
  const std::string station = "http://station.localhost" + port + path;
  const std::string other = "http://other.localhost" + port + path;
  sim.setFaults(SimHost::Event, SimFaults{.metaSetCookies = {"wide=1; Domain=localhost; Path=/",
                                                             "own=2; Domain=station.localhost; Path=/"}});
  clients.IdEvent.getBytes(station);
  sim.clearFaults();
  clients.IdEvent.getBytes(station);
  EXPECT_EQ(lastRequest(SimHost::Event).cookie("own"), "2");
  EXPECT_FALSE(lastRequest(SimHost::Event).cookie("wide"));
  clients.IdEvent.getBytes(other);
  EXPECT_TRUE(lastRequest(SimHost::Event).cookies.empty());

  // The same cookie as a header is refused by libcurl itself: the two ways agree.
  sim.setFaults(SimHost::Event, SimFaults{.setCookies = {"wideheader=1; Domain=localhost; Path=/"}});
  clients.IdEvent.getBytes(station);
  sim.clearFaults();
  clients.IdEvent.getBytes(other);
  EXPECT_TRUE(lastRequest(SimHost::Event).cookies.empty());
}

TEST_F(HttpClientTest, AConnectionThatIsNeverAcceptedFailsAfterTheConnectTimeout) {
  // A listener with a full backlog drops further connection attempts unanswered.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  ASSERT_EQ(listen(listener, 0), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(fd);
  }
  clients.IdEvent.setTimeouts(milliseconds(700), seconds(30));
  const auto start = steady_clock::now();
  const std::string text = errorText<service::ESocketError>([&] {
    clients.IdEvent.getBytes("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x");
  });
  const auto waited = steady_clock::now() - start;
  EXPECT_EQ(text, "Socket Error: Connect timed out: no connection within 700 ms");
  EXPECT_LT(waited, seconds(10));
  // libcurl's timer may fire a little before the bound by this clock; far less means no wait.
  EXPECT_GE(waited, milliseconds(600));
  for (int fd : fillers) close(fd);
  close(listener);
}

TEST_F(HttpClientTest, ContentTypeIsSentOnceSetAndFromThenOn) {
  ownerLookup();
  EXPECT_FALSE(lastRequest(SimHost::Service).header("Content-Type"));
  clients.IdHTTP1.setContentType("application/xml");
  ownerLookup();
  EXPECT_EQ(lastRequest(SimHost::Service).header("Content-Type"), "application/xml");
  clients.IdHTTP1.getText(service::setChipsUrl(hosts, "ola", kPassword, "4711", "104", "1"));
  EXPECT_EQ(lastRequest(SimHost::Service).header("Content-Type"), "application/xml");
  eventList();
  EXPECT_FALSE(lastRequest(SimHost::Event).header("Content-Type"));
}

// Every kept-alive connection holds one of the simulator's workers; more clients than a station
// has must still be answered at once, not after a worker's connection times out.
TEST_F(HttpClientTest, SimulatorServesManyKeptAliveClientsAtOnce) {
  std::vector<std::unique_ptr<service::HttpClient>> many;
  for (int i = 0; i < 8; ++i) {
    many.push_back(std::make_unique<service::HttpClient>(
        service::HttpClient::Options{"IdEvent" + std::to_string(i)}, trust));
    many.back()->setTimeouts(seconds(10), seconds(5));
    EXPECT_NO_THROW(many.back()->getBytes(service::eventListUrl(hosts, 2026y / May / 1))) << i;
  }
  EXPECT_EQ(sim.requests(SimHost::Event).size(), 8u);
}

TEST_F(HttpClientTest, ConnectionsAreKeptUntilDisconnectAndCookiesSurviveIt) {
  sim.setFaults(SimHost::Service, SimFaults{.setCookies = {"sid=s1; Secure"}});
  ownerLookup();
  sim.clearFaults();
  ownerLookup();
  auto sent = sim.requests(SimHost::Service);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].remotePort, sent[1].remotePort) << "connection not reused";

  clients.IdHTTP1.disconnect();
  ownerLookup();
  sent = sim.requests(SimHost::Service);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_NE(sent[2].remotePort, sent[1].remotePort) << "connection not closed";
  EXPECT_EQ(sent[2].cookie("sid"), "s1");
}

}  // namespace
