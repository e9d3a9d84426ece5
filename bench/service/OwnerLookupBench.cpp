// One owner lookup over HTTPS on loopback against the service simulator: on a kept-alive
// connection, on a fresh connection each time (a full TLS handshake), and made by the curl
// command-line program (a new process, trust file and handshake each time); and on a kept-alive
// connection through the station's wait.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ServiceSimulator.h"
#include "service/HttpClient.h"
#include "service/ServiceUrls.h"
#include "ui/StationWait.h"

extern char** environ;

namespace {

constexpr const char* kFixture = R"({
  "events": [{"UID": 4711, "Name": "Testløp", "ArrangorName": "Ørsta IL", "participants": [
    {"startnummer": 101, "fornavn": "Åse", "etternavn": "Bjørnstad", "klubbnavn": "Ørsta IL",
     "chipid": "4123451", "chipid2": null, "erstafettdeltaker": "0", "sortering": "1",
     "etappenavn": ""}]}]
})";

struct Setup {
  Setup() : sim(options()), trust(std::make_shared<service::TrustStore>(sim.caFile())) {
    hosts.service = sim.serviceUrl();
    url = service::ownerLookupUrl(hosts, "4711", "4123451");
  }
  static servicesim::ServiceSimulator::Options options() {
    servicesim::ServiceSimulator::Options o;
    o.fixtureText = kFixture;
    return o;
  }
  servicesim::ServiceSimulator sim;
  std::shared_ptr<const service::TrustStore> trust;
  service::ServiceHosts hosts;
  std::string url;
};

Setup& setup() {
  static Setup instance;
  return instance;
}

void checkOwner(benchmark::State& state, const std::string& reply) {
  if (reply.find("startnummer=\"101\"") == std::string::npos) state.SkipWithError("wrong reply");
}

void BM_OwnerLookupKeptAlive(benchmark::State& state) {
  Setup& s = setup();
  service::HttpClient client({"IdHTTP1", true, true}, s.trust);
  checkOwner(state, client.getText(s.url));  // opens the connection
  for (auto _ : state) {
    std::string reply = client.getText(s.url);
    benchmark::DoNotOptimize(reply);
  }
  s.sim.clearRequests();
}
BENCHMARK(BM_OwnerLookupKeptAlive)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same through the station's wait: the transfer on the wait's thread while the
// user-interface thread serves its event loop. The difference is what keeping the window alive
// costs a request.
void BM_OwnerLookupKeptAliveThroughTheWait(benchmark::State& state) {
  Setup& s = setup();
  service::HttpClient client({"IdHTTP1", true, true}, s.trust);
  client.setWaiter([](const std::function<void()>& transfer) { ui::StationWait::run(transfer); });
  checkOwner(state, client.getText(s.url));
  for (auto _ : state) {
    std::string reply = client.getText(s.url);
    benchmark::DoNotOptimize(reply);
  }
  // What waited after the last request is handed on before the next benchmark.
  QCoreApplication::processEvents();
  s.sim.clearRequests();
}
BENCHMARK(BM_OwnerLookupKeptAliveThroughTheWait)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OwnerLookupFreshConnection(benchmark::State& state) {
  Setup& s = setup();
  service::HttpClient client({"IdHTTP1", true, true}, s.trust);
  checkOwner(state, client.getText(s.url));
  for (auto _ : state) {
    client.disconnect();
    std::string reply = client.getText(s.url);
    benchmark::DoNotOptimize(reply);
  }
  s.sim.clearRequests();
}
BENCHMARK(BM_OwnerLookupFreshConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OwnerLookupCurlProgram(benchmark::State& state) {
  Setup& s = setup();
  const std::string caFile = s.sim.caFile().string();
  std::vector<std::string> args = {"curl", "-s", "-f", "-o", "/dev/null", "--noproxy", "*",
                                   "--cacert", caFile, s.url};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("curl could not be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  s.sim.clearRequests();
}
BENCHMARK(BM_OwnerLookupCurlProgram)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What each connection would pay if it loaded the system's trust store and the CA file itself.
void BM_TrustStoreLoad(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    service::TrustStore store(s.sim.caFile());
    benchmark::DoNotOptimize(store.store());
  }
}
BENCHMARK(BM_TrustStoreLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// The wait serves a window's event loop, so the program has an application, on the offscreen
// platform: no display is needed.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
