// A service simulator with a small fixture, and the station's three clients trusting its CA.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ServiceSimulator.h"
#include "service/ServiceClients.h"
#include "service/ServiceHosts.h"

namespace servicetest {

// UTF-8, as the services send it.
inline constexpr const char* kFixture = R"({
  "users": [{"username": "ola", "password": "p#q+r %41 æøå"}],
  "events": [
    {"UID": 4711, "Name": "Testløp", "ArrangorName": "Ørsta IL", "participants": [
      {"startnummer": 101, "fornavn": "Åse", "etternavn": "Bjørnstad", "klubbnavn": "Ørsta IL",
       "chipid": "4123451", "chipid2": null, "erstafettdeltaker": "0", "sortering": "1",
       "etappenavn": ""},
      {"startnummer": 104, "fornavn": "Ola", "etternavn": "Brattli", "klubbnavn": "Sørøya IL",
       "chipid": null, "chipid2": null}
    ]}
  ],
  "knownChips": ["4123477"],
  "replacedChips": ["3500006"]
})";

// The members are built in their declaration order. sim must come first, because trust reads its
// CA file and hosts read its URLs, and clients need trust. Reordering the member declarations
// would use the simulator before it exists.
class SimulatorTest : public ::testing::Test {
protected:
  SimulatorTest()
      : sim(options()),
        trust(std::make_shared<service::TrustStore>(sim.caFile())),
        hosts{sim.eventUrl(), sim.serviceUrl(), sim.journalUrl()},
        clients(trust) {}

  // The simulator is started with kFixture as its data and every other option left at its default.
  static servicesim::ServiceSimulator::Options options() {
    servicesim::ServiceSimulator::Options o;
    o.fixtureText = kFixture;
    return o;
  }

  // When no request was recorded, the test is marked failed without stopping. A default
  // RecordedRequest is returned, so the caller's checks run against empty values.
  servicesim::RecordedRequest lastRequest(servicesim::SimHost host) const {
    const auto all = sim.requests(host);
    if (all.empty()) {
      ADD_FAILURE() << "no request recorded";
      return {};
    }
    return all.back();
  }

  servicesim::ServiceSimulator sim;
  std::shared_ptr<const service::TrustStore> trust;
  service::ServiceHosts hosts;
  service::ServiceClients clients;
};

}  // namespace servicetest
