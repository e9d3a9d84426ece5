// A reply the station does not accept: status 400 or above, a redirect on a client that does not
// follow redirects, the 15th redirect of one request, or a redirect from https to plain http.
// what() is the reply's status line, e.g. "HTTP/1.1 404 Not Found", or a text naming the refusal.
#pragma once

#include "service/EServiceError.h"

namespace service {

class EHttpProtocolError : public EServiceError {
public:
  EHttpProtocolError(std::string statusLine, long status)
      : EServiceError(statusLine), status_(status), statusLine_(std::move(statusLine)) {}
  EHttpProtocolError(const std::string& text, std::string statusLine, long status)
      : EServiceError(text), status_(status), statusLine_(std::move(statusLine)) {}

  long status() const noexcept { return status_; }
  // The status line of the reply that was refused.
  const std::string& statusLine() const noexcept { return statusLine_; }

private:
  long status_;
  std::string statusLine_;
};

}  // namespace service
