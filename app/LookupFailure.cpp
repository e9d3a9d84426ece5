// Why an owner lookup got no answer, in the few Norwegian words the owner panel shows.
#include "app/LookupFailure.h"

#include "service/EHttpProtocolError.h"
#include "service/EReplyTooLarge.h"
#include "service/ESocketError.h"
#include "service/ETimeoutError.h"
#include "service/ETlsError.h"

namespace app {

LookupFailure describeLookupFailure(const std::exception& error) {
  // A time-out is a socket error too, so it is asked for first.
  if (dynamic_cast<const service::ETimeoutError*>(&error)) {
    return {LookupFailureKind::TimedOut, "Tidsavbrudd"};
  }
  if (dynamic_cast<const service::ESocketError*>(&error)) {
    return {LookupFailureKind::NoContact, "Ingen kontakt med serveren"};
  }
  if (dynamic_cast<const service::ETlsError*>(&error)) {
    return {LookupFailureKind::Certificate, "Sertifikatet godtas ikke"};
  }
  if (dynamic_cast<const service::EReplyTooLarge*>(&error)) {
    return {LookupFailureKind::TooLarge, "Svaret er for stort"};
  }
  if (const auto* http = dynamic_cast<const service::EHttpProtocolError*>(&error)) {
    return {LookupFailureKind::ServerError, "Feil fra serveren: " + http->statusLine()};
  }
  return {LookupFailureKind::Other, "Feil under oppslaget"};
}

}  // namespace app
