// Points the station started next at a service simulator; for tests that link the simulator.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "tools/servicesim/ServiceSimulator.h"

namespace support {

// The three host addresses and the CA file of `sim`, as the station reads them at start-up.
inline void pointStationAt(const servicesim::ServiceSimulator& sim) {
  qputenv("BRIKKESJEKK_EVENT_URL", QByteArray::fromStdString(sim.eventUrl()));
  qputenv("BRIKKESJEKK_SERVICE_URL", QByteArray::fromStdString(sim.serviceUrl()));
  qputenv("BRIKKESJEKK_JOURNAL_URL", QByteArray::fromStdString(sim.journalUrl()));
  qputenv("BRIKKESJEKK_CA_FILE", QByteArray::fromStdString(sim.caFile().string()));
}

}  // namespace support
