// Shortens one endpoint's request bounds for as long as it lives, so that a test of a time or
// size bound does not wait the station's real 15 or 60 seconds.
#pragma once

#include "service/RequestBounds.h"

namespace support {

class BoundsOverride {
public:
  BoundsOverride(service::Endpoint endpoint, service::RequestBounds bounds)
      : endpoint_(endpoint), saved_(service::requestBounds(endpoint)) {
    service::requestBounds(endpoint) = bounds;
  }
  ~BoundsOverride() { service::requestBounds(endpoint_) = saved_; }
  BoundsOverride(const BoundsOverride&) = delete;
  BoundsOverride& operator=(const BoundsOverride&) = delete;

private:
  service::Endpoint endpoint_;
  service::RequestBounds saved_;
};

}  // namespace support
