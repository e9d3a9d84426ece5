// The one table of every service endpoint the station calls: path, host, client and query keys.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace service {

// The three remote hosts, by kind.
enum class ServiceHost { Event, Service, Journal };

// The three HTTP clients of the main window.
enum class ClientName { IdEvent, IdHTTP1, Atiduri };

enum class Endpoint { EventList, StartList, OwnerLookup, SetChips, Journal };

// One query key; `fixed` is its constant value, or null when the caller supplies the value.
struct QueryKey {
  std::string_view key;
  const char* fixed = nullptr;
};

struct EndpointEntry {
  Endpoint endpoint;
  std::string_view path;
  ServiceHost host;
  ClientName client;
  std::span<const QueryKey> keys;  // in the order they are sent
};

namespace detail {

// The blank after "false" is part of the constant the services have always been sent.
inline constexpr QueryKey kEventListKeys[] = {
    {"fromDate"}, {"toDate"},          {"arrangorUID", ""}, {"showGren", ""},
    {"serie", ""}, {"forbund", ""},    {"showAll", "true"}, {"pageRows", "99"},
    {"page", "1"}, {"sortDir", "asc"}, {"speaker", "false "}};
inline constexpr QueryKey kStartListKeys[] = {
    {"username"}, {"password"}, {"EventUID"}, {"ClientUID", "0"}, {"cmd", "All"}};
inline constexpr QueryKey kOwnerLookupKeys[] = {{"eventUID"}, {"bib"}};
inline constexpr QueryKey kSetChipsKeys[] = {
    {"username"}, {"password"}, {"eventUID"}, {"bib"}, {"chip2"}};
inline constexpr QueryKey kJournalKeys[] = {{"Y"}};

}  // namespace detail

// Paths and keys are spelled exactly as the services expect them: "FLEventService.svc" for the
// start list but "FLEVentService.svc" for the registration, "EventUID" for the start list but
// "eventUID" elsewhere.
inline constexpr std::array<EndpointEntry, 5> kEndpointTable = {{
    {Endpoint::EventList, "/FartlekWS/FLService.svc/eventsWithFilter", ServiceHost::Event,
     ClientName::IdEvent, detail::kEventListKeys},
    {Endpoint::StartList, "/FartlekWS/FLEventService.svc/v1/LTSGetEventData", ServiceHost::Event,
     ClientName::IdEvent, detail::kStartListKeys},
    {Endpoint::OwnerLookup, "/getTagOwner", ServiceHost::Service, ClientName::IdHTTP1,
     detail::kOwnerLookupKeys},
    {Endpoint::SetChips, "/FartlekWS/FLEVentService.svc/v1/setChips", ServiceHost::Service,
     ClientName::IdHTTP1, detail::kSetChipsKeys},
    {Endpoint::Journal, "/brenu/get_last_journalentries.php", ServiceHost::Journal,
     ClientName::Atiduri, detail::kJournalKeys},
}};

// The table row of an endpoint.
const EndpointEntry& endpointEntry(Endpoint endpoint);

}  // namespace service
