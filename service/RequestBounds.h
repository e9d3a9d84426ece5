// How long each request may take in all, and how large its reply may be.
#pragma once

#include <chrono>
#include <cstddef>

#include "service/EndpointTable.h"

namespace service {

// A request ends with an error when its whole exchange (redirects included) has not finished
// within `total`, or as soon as its reply body, or its header, passes `maxReplyBytes`.
struct RequestBounds {
  std::chrono::milliseconds total;
  std::size_t maxReplyBytes;
};

inline constexpr std::size_t kMiB = 1024 * 1024;

// Owner lookup, journal, registration and the event list: short answers the operator waits for.
inline constexpr std::chrono::milliseconds kShortRequestTime{15'000};
// The start list: a large event's list over a weak mobile link.
inline constexpr std::chrono::milliseconds kStartListTime{60'000};
// Event list and start list.
inline constexpr std::size_t kListReplyLimit = 32 * kMiB;
// Owner reply, journal reply, registration reply.
inline constexpr std::size_t kSmallReplyLimit = 1 * kMiB;

// The bounds of one endpoint's request. The reference is to the station's one table, which
// starts with the constants above; tests shorten entries and put them back.
RequestBounds& requestBounds(Endpoint endpoint);

// The defaults of an endpoint, as the table starts.
RequestBounds defaultRequestBounds(Endpoint endpoint);

}  // namespace service
