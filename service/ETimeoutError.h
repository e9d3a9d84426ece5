// A request that ran into one of its time bounds: no connection in time, nothing received for
// too long, or no complete reply within the request's total time.
#pragma once

#include "service/ESocketError.h"

namespace service {

class ETimeoutError : public ESocketError {
public:
  using ESocketError::ESocketError;
};

}  // namespace service
