// The station's three HTTP clients, with the settings each one needs, over one trust store.
#pragma once

#include <memory>

#include "service/HttpClient.h"
#include "service/ServiceHosts.h"
#include "service/TrustStore.h"

namespace service {

// IdEvent: event list and start list; does not follow redirects.
// IdHTTP1: owner lookup and registration over HTTPS; follows redirects.
// Atiduri: battery journal; plain HTTP only, does not follow redirects.
struct ServiceClients {
  // Trusting the system's store plus BRIKKESJEKK_CA_FILE.
  ServiceClients() : ServiceClients(TrustStore::fromEnvironment()) {}
  explicit ServiceClients(std::shared_ptr<const TrustStore> trust)
      : IdEvent({"IdEvent", false, true}, trust),
        IdHTTP1({"IdHTTP1", true, true}, trust),
        Atiduri({"Atiduri", false, false}, trust) {}

  // One waiter for every request of the three.
  void setWaiter(const HttpClient::Waiter& waiter) {
    IdEvent.setWaiter(waiter);
    IdHTTP1.setWaiter(waiter);
    Atiduri.setWaiter(waiter);
  }

  // One hook for the replies of all three.
  void setOnReplyReceived(const std::function<void()>& hook) {
    IdEvent.setOnReplyReceived(hook);
    IdHTTP1.setOnReplyReceived(hook);
    Atiduri.setOnReplyReceived(hook);
  }

  HttpClient IdEvent;
  HttpClient IdHTTP1;
  HttpClient Atiduri;
};

}  // namespace service
