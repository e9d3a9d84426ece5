// Request URLs of the service endpoints, built from the endpoint table and the host addresses.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

#include "service/EndpointTable.h"
#include "service/ServiceHosts.h"

namespace service {

// The host address, the endpoint's path, "?", then key=value for each key in the table's order,
// joined by "&". `values` are the caller's values (Windows-1252 text) for the keys without a
// fixed value, in order; every value, fixed ones included, is percent-encoded on its own
// (percentEncodeValue). With an unconfigured host the URL starts at the path, which the HTTP
// client refuses as an unreachable host. Throws std::invalid_argument on a wrong value count.
std::string buildUrl(const ServiceHosts& hosts, Endpoint endpoint,
                     std::initializer_list<std::string_view> values);

// The event list for `today` to `today` plus five days, both written yyyy-mm-dd.
std::string eventListUrl(const ServiceHosts& hosts, std::chrono::year_month_day today);

std::string startListUrl(const ServiceHosts& hosts, std::string_view username,
                         std::string_view password, std::string_view eventUid);

std::string ownerLookupUrl(const ServiceHosts& hosts, std::string_view eventUid,
                           std::string_view chipNumber);

std::string setChipsUrl(const ServiceHosts& hosts, std::string_view username,
                        std::string_view password, std::string_view eventUid,
                        std::string_view startNumber, std::string_view chipNumber);

std::string journalUrl(const ServiceHosts& hosts, std::string_view chipNumber);

}  // namespace service
