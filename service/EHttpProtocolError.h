// A reply the station does not accept: status 400 or above, or a redirect on a client that does
// not follow redirects. what() is the reply's status line, e.g. "HTTP/1.1 404 Not Found".
#pragma once

#include "service/EServiceError.h"

namespace service {

class EHttpProtocolError : public EServiceError {
public:
  EHttpProtocolError(std::string statusLine, long status)
      : EServiceError(std::move(statusLine)), status_(status) {}

  long status() const noexcept { return status_; }

private:
  long status_;
};

}  // namespace service
