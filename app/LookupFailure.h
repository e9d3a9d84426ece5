// Why an owner lookup got no answer, in the few Norwegian words the owner panel shows.
#pragma once

#include <exception>
#include <string>

namespace app {

enum class LookupFailureKind {
  NoContact,    // host unknown, unreachable, refused or connection lost
  TimedOut,     // a time bound ran out
  Certificate,  // the TLS connection was refused: certificate, host name, trust store
  TooLarge,     // the reply passed its size bound
  ServerError,  // the server answered with an error status or a refused redirect
  Other,        // anything else
};

struct LookupFailure {
  LookupFailureKind kind;
  std::string cause;  // Windows-1252, e.g. "Tidsavbrudd" or "Feil fra serveren: HTTP/1.1 500 ..."
};

// The failure a request error stands for.
LookupFailure describeLookupFailure(const std::exception& error);

}  // namespace app
