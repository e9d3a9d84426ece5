// The clients' cookies, redirects, TLS trust, failures, time-outs, Content-Type and connections,
// over real sockets against the service simulator.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <unistd.h>

#include "support/ClosedPort.h"
#include "SimulatorTestSupport.h"
#include "service/EHttpProtocolError.h"
#include "service/ESocketError.h"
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

TEST_F(HttpClientTest, IdHTTP1FollowsFourteenRedirectsAndEndsQuietlyAtTheFifteenth) {
  sim.setFaults(SimHost::Service, SimFaults{.redirects = 20});
  EXPECT_NO_THROW(ownerLookup());
  const auto sent = sim.requests(SimHost::Service);
  ASSERT_EQ(sent.size(), 15u);  // the request and 14 redirects followed
  EXPECT_EQ(sent.front().path, "/getTagOwner");
  EXPECT_EQ(sent.back().target, "/redirect/14?of=20");

  // A shorter chain is followed to its end.
  sim.setFaults(SimHost::Service, SimFaults{.redirects = 3});
  EXPECT_EQ(ownerLookup(), "End of the redirect chain\n");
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
