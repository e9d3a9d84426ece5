// Refusing a 200 MB reply over HTTPS on loopback: how long it takes and how much the process's
// resident memory grows at its peak while doing it (the reply is made by the in-process service
// simulator as it is sent, so the simulator itself holds none of it). The owner reply's bound is
// 1 MB, the lists' 32 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

#include "ServiceSimulator.h"
#include "service/EReplyTooLarge.h"
#include "service/HttpClient.h"
#include "service/RequestBounds.h"
#include "service/ServiceUrls.h"

namespace {

constexpr std::size_t k200MB = 200u * 1000u * 1000u;

long peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

struct Setup {
  Setup() : sim(options()), trust(std::make_shared<service::TrustStore>(sim.caFile())) {
    hosts.service = sim.serviceUrl();
    url = service::ownerLookupUrl(hosts, "4711", "4123451");
    sim.setFaults(servicesim::SimHost::Service, servicesim::SimFaults{.bodyBytes = k200MB});
  }
  static servicesim::ServiceSimulator::Options options() {
    servicesim::ServiceSimulator::Options o;
    o.fixtureText = R"({"events": []})";
    return o;
  }
  servicesim::ServiceSimulator sim;
  std::shared_ptr<const service::TrustStore> trust;
  service::ServiceHosts hosts;
  std::string url;
};

void refuse(benchmark::State& state, std::size_t bound) {
  static Setup s;
  service::HttpClient client({"IdHTTP1", true, true}, s.trust);
  const long before = peakResidentBytes();
  for (auto _ : state) {
    try {
      client.getBytes(s.url, {std::chrono::seconds(60), bound});
      state.SkipWithError("the 200 MB reply was accepted");
      return;
    } catch (const service::EReplyTooLarge&) {
    }
  }
  state.counters["bound_bytes"] = static_cast<double>(bound);
  state.counters["peak_rss_growth_bytes"] = static_cast<double>(peakResidentBytes() - before);
  state.counters["peak_rss_bytes"] = static_cast<double>(peakResidentBytes());
}

// The owner reply first: the growth a later, larger bound causes would hide its own.
void BM_Refuse200MBOwnerReply(benchmark::State& state) { refuse(state, service::kSmallReplyLimit); }
void BM_Refuse200MBList(benchmark::State& state) { refuse(state, service::kListReplyLimit); }

BENCHMARK(BM_Refuse200MBOwnerReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Refuse200MBList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
