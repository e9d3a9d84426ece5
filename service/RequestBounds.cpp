// How long each request may take in all, and how large its reply may be.
#include "service/RequestBounds.h"

#include <array>

namespace service {

RequestBounds defaultRequestBounds(Endpoint endpoint) {
  switch (endpoint) {
    case Endpoint::EventList: return {kShortRequestTime, kListReplyLimit};
    case Endpoint::StartList: return {kStartListTime, kListReplyLimit};
    case Endpoint::OwnerLookup:
    case Endpoint::SetChips:
    case Endpoint::Journal: break;
  }
  return {kShortRequestTime, kSmallReplyLimit};
}

RequestBounds& requestBounds(Endpoint endpoint) {
  static std::array<RequestBounds, kEndpointTable.size()> table = [] {
    std::array<RequestBounds, kEndpointTable.size()> bounds{};
    for (std::size_t i = 0; i < kEndpointTable.size(); ++i) {
      bounds[i] = defaultRequestBounds(kEndpointTable[i].endpoint);
    }
    return bounds;
  }();
  for (std::size_t i = 0; i < kEndpointTable.size(); ++i) {
    if (kEndpointTable[i].endpoint == endpoint) return table[i];
  }
  return table[0];  // unreachable: every endpoint has a row
}

}  // namespace service
