// The organiser's three remote hosts, simulated on loopback: the event list host and the journal
// server over HTTP, the secure service host over HTTPS with a run-time CA. Records every request
// and offers fault knobs, for tests (in-process) and for the demo (brikkesjekk-servicesim).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace servicesim {

enum class SimHost { Event, Service, Journal };

// One request as the simulator received it.
struct RecordedRequest {
  SimHost host;
  std::string requestLine;  // e.g. "GET /getTagOwner?eventUID=4711&bib=4123451 HTTP/1.1"
  std::string method;
  std::string target;  // path and query exactly as sent
  std::string path;    // decoded path
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> params;   // decoded query parameters
  std::vector<std::pair<std::string, std::string>> cookies;  // from the Cookie headers
  int remotePort = 0;  // the client's port: a new one means a new connection

  // The first header of that name (any letter case), the first cookie of that name.
  std::optional<std::string> header(std::string_view name) const;
  std::optional<std::string> cookie(std::string_view name) const;
};

// Faults one host shows from now on, until changed. All zero/empty: normal answers.
struct SimFaults {
  int status = 0;                            // answer every request with this status
  int redirects = 0;                         // a chain of this many redirects before the answer
  std::vector<std::string> setCookies = {};     // Set-Cookie headers on every reply
  std::vector<std::string> metaSetCookies = {}; // replies become an HTML page with these as
                                             // <meta http-equiv="Set-Cookie"> elements
  std::chrono::milliseconds stall{0};        // wait this long before answering at all
  bool dropAfterHeaders = false;             // send headers and part of the body, then close
  std::chrono::milliseconds trickle{0};      // send the body one byte at a time, this far apart
  std::size_t bodyBytes = 0;                 // answer with a body of this many bytes, made while
                                             // it is sent (so the simulator holds none of it) ...
  bool bodyLengthKnown = false;              // ... announced in Content-Length, else chunked
  std::size_t headerLineBytes = 0;           // add one header line of this many bytes
  bool redirectToHttp = false;               // redirect to the same path on the plain event host
  bool closeUnanswered = false;              // read and record the request, then close the
                                             // connection without a byte of reply
};

class ServiceSimulator {
public:
  struct Options {
    std::filesystem::path fixtureFile;  // JSON fixture (see SimData.h) ...
    std::string fixtureText;            // ... or its text; one of the two is needed
    int eventPort = 0;                  // 0: an ephemeral port
    int servicePort = 0;
    int journalPort = 0;
    std::vector<std::string> certificateNames = {"127.0.0.1", "localhost"};
    std::filesystem::path caFile;  // where to write the CA certificate; empty: a temporary file
                                   // removed when the simulator ends
  };

  // Starts the three servers on 127.0.0.1; they run until the simulator is destroyed.
  explicit ServiceSimulator(Options options);
  ~ServiceSimulator();
  ServiceSimulator(const ServiceSimulator&) = delete;
  ServiceSimulator& operator=(const ServiceSimulator&) = delete;

  // Base addresses: "http://127.0.0.1:<port>" and "https://127.0.0.1:<port>".
  std::string eventUrl() const;
  std::string serviceUrl() const;
  std::string journalUrl() const;
  std::string baseUrl(SimHost host) const;
  std::filesystem::path caFile() const;

  void setFaults(SimHost host, SimFaults faults);

  // A host that is down refuses every connection (nothing listens on its port); back up, it
  // listens on the same port again. Connections open when it goes down are closed.
  void setHostDown(SimHost host, bool down);

  // The registrations the service host accepted (a setChips request with accepted credentials
  // and a known start number), in the order they came: event UID, start number, chip.
  struct Registration {
    std::string eventUid, bib, chip;
    bool operator==(const Registration&) const = default;
  };
  std::vector<Registration> registrations() const;
  void clearFaults();
  // Event and start lists as a bare list (false) or under "ClientUID" (true).
  void setWrapLists(bool wrap);

  // Bytes of generated bodies (SimFaults::bodyBytes) sent so far, by every host.
  std::size_t generatedBodyBytesSent() const;

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests(SimHost host) const;
  void clearRequests();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace servicesim
