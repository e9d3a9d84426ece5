// A request that could not reach its host or lost its connection (refused, unresolved, broken,
// timed out, or a host with no configured address).
#pragma once

#include "service/EServiceError.h"

namespace service {

class ESocketError : public EServiceError {
public:
  using EServiceError::EServiceError;
};

}  // namespace service
