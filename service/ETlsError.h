// A failed TLS connection: handshake refused, certificate not trusted, host name not matching,
// or a trust store that could not be loaded. what() carries the TLS library's detail text.
#pragma once

#include "service/EServiceError.h"

namespace service {

class ETlsError : public EServiceError {
public:
  using EServiceError::EServiceError;
};

}  // namespace service
