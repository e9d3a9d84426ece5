// Request URLs of the service endpoints, built from the endpoint table and the host addresses.
#include "service/ServiceUrls.h"

#include <cstdio>
#include <stdexcept>

#include "service/PercentEncoding.h"

namespace service {

namespace {

// 16 bytes hold "yyyy-mm-dd" and its terminator for four-digit years; snprintf cuts anything
// longer instead of writing past the buffer.
std::string isoDate(std::chrono::year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace

std::string buildUrl(const ServiceHosts& hosts, Endpoint endpoint,
                     std::initializer_list<std::string_view> values) {
  const EndpointEntry& entry = endpointEntry(endpoint);
  // base strips trailing "/", and the table's paths start with "/", so exactly one slash joins
  // them.
  std::string url(hosts.base(entry.host));
  url += entry.path;
  // value walks the caller's list in step with the keys that have no fixed value; fixed keys
  // consume none.
  auto value = values.begin();
  // The first key gets "?" and the rest "&"; an endpoint with no keys gets no "?" at all.
  char separator = '?';
  for (const QueryKey& key : entry.keys) {
    url += separator;
    separator = '&';
    url += key.key;
    url += '=';
    if (key.fixed) {
      url += percentEncodeValue(key.fixed);
    } else {
      // Both count checks throw after part of the URL is built, so no partial URL is ever
      // returned.
      if (value == values.end()) throw std::invalid_argument("too few query values");
      url += percentEncodeValue(*value++);
    }
  }
  if (value != values.end()) throw std::invalid_argument("too many query values");
  return url;
}

std::string eventListUrl(const ServiceHosts& hosts, std::chrono::year_month_day today) {
  // Day arithmetic through sys_days rolls over month and year ends, so the 28th of a 30-day month
  // gives the 3rd of the next month.
  const std::chrono::year_month_day last{std::chrono::sys_days(today) + std::chrono::days(5)};
  return buildUrl(hosts, Endpoint::EventList, {isoDate(today), isoDate(last)});
}

std::string startListUrl(const ServiceHosts& hosts, std::string_view username,
                         std::string_view password, std::string_view eventUid) {
  // The values bind to the table's non-fixed keys by position, not by these parameter names, so
  // their order must match the table.
  return buildUrl(hosts, Endpoint::StartList, {username, password, eventUid});
}

std::string ownerLookupUrl(const ServiceHosts& hosts, std::string_view eventUid,
                           std::string_view chipNumber) {
  return buildUrl(hosts, Endpoint::OwnerLookup, {eventUid, chipNumber});
}

std::string setChipsUrl(const ServiceHosts& hosts, std::string_view username,
                        std::string_view password, std::string_view eventUid,
                        std::string_view startNumber, std::string_view chipNumber) {
  return buildUrl(hosts, Endpoint::SetChips,
                  {username, password, eventUid, startNumber, chipNumber});
}

std::string journalUrl(const ServiceHosts& hosts, std::string_view chipNumber) {
  return buildUrl(hosts, Endpoint::Journal, {chipNumber});
}

}  // namespace service
