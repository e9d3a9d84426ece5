// The one table of every service endpoint the station calls: path, host, client and query keys.
#include "service/EndpointTable.h"

#include <stdexcept>

namespace service {

const EndpointEntry& endpointEntry(Endpoint endpoint) {
  for (const auto& entry : kEndpointTable) {
    if (entry.endpoint == endpoint) return entry;
  }
  throw std::invalid_argument("unknown endpoint");
}

}  // namespace service
