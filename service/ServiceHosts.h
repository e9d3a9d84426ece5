// The addresses (scheme, host and port) of the three remote hosts.
#pragma once

#include <string>
#include <string_view>

#include "service/EndpointTable.h"

namespace service {

// Each address is e.g. "http://events.example:80" or "https://127.0.0.1:5151", without a path.
// An empty address means "not configured": requests to that host fail as a socket error.
struct ServiceHosts {
  std::string event;
  std::string service;
  std::string journal;

  // Reads BRIKKESJEKK_EVENT_URL, BRIKKESJEKK_SERVICE_URL and BRIKKESJEKK_JOURNAL_URL.
  static ServiceHosts fromEnvironment();

  // The address of a host with any trailing "/" removed, or "" when not configured.
  std::string_view base(ServiceHost host) const;
};

}  // namespace service
