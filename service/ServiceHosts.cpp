// The addresses (scheme, host and port) of the three remote hosts.
#include "service/ServiceHosts.h"

#include <cstdlib>

namespace service {

namespace {

std::string fromEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

ServiceHosts ServiceHosts::fromEnvironment() {
  return ServiceHosts{fromEnv("BRIKKESJEKK_EVENT_URL"), fromEnv("BRIKKESJEKK_SERVICE_URL"),
                      fromEnv("BRIKKESJEKK_JOURNAL_URL")};
}

std::string_view ServiceHosts::base(ServiceHost host) const {
  std::string_view address;
  switch (host) {
    case ServiceHost::Event: address = event; break;
    case ServiceHost::Service: address = service; break;
    case ServiceHost::Journal: address = journal; break;
  }
  // Paths in the table begin with "/", so a configured trailing "/" would double it.
  while (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return address;
}

}  // namespace service
