// The organiser's three remote hosts, simulated on loopback over cpp-httplib.
#include "ServiceSimulator.h"

#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "SimCertificates.h"
#include "SimData.h"

namespace servicesim {

namespace {

// answer() compares these with == against the decoded path, so a request matches only if every
// letter, including its case, is the same; kRedirectPrefix alone is matched as a prefix, in
// handle().
constexpr const char* kEventListPath = "/FartlekWS/FLService.svc/eventsWithFilter";
constexpr const char* kStartListPath = "/FartlekWS/FLEventService.svc/v1/LTSGetEventData";
constexpr const char* kOwnerLookupPath = "/getTagOwner";
constexpr const char* kSetChipsPath = "/FartlekWS/FLEVentService.svc/v1/setChips";
constexpr const char* kJournalPath = "/brenu/get_last_journalentries.php";
constexpr const char* kRedirectPrefix = "/redirect/";

// Compares without regard to letter case, as header names are compared; the casts to unsigned char
// keep std::tolower defined for bytes above 127.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Strips only spaces, not tabs or other whitespace.
std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Splits a Cookie header on ';' and appends name/value pairs in order, keeping duplicates.
// Example: "a=1; b; =c;;" gives (a,1), (b,"") and ("",c), and the empty pieces are skipped.
void parseCookieHeader(std::string_view value, std::vector<std::pair<std::string, std::string>>& out) {
  while (!value.empty()) {
    const std::size_t semi = value.find(';');
    const std::string_view pair = trim(value.substr(0, semi));
    const std::size_t eq = pair.find('=');
    if (!pair.empty()) {
      out.emplace_back(std::string(trim(pair.substr(0, eq))),
                       eq == std::string_view::npos ? std::string() : std::string(trim(pair.substr(eq + 1))));
    }
    if (semi == std::string_view::npos) break;
    value.remove_prefix(semi + 1);
  }
}

// Escapes the text for a double-quoted HTML attribute value; single quotes are left as they are.
std::string htmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out.push_back(c);
  }
  return out;
}

// Slot 0, 1 or 2 of the per-host arrays, in the enum's order Event, Service, Journal.
std::size_t index(SimHost host) { return static_cast<std::size_t>(host); }

// Port in host byte order; -1 for any other address family, so such sockets never match in
// closeServerSide.
int portOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

// Ends, without a byte of reply, the server side of the connection from `remotePort` to
// `localPort`: the socket is found among this process's descriptors by its two ports.
void closeServerSide(int localPort, int remotePort) {
  // Linux-specific: every open descriptor of the process is listed here. atoi gives 0 for "." and
  // "..", so those are skipped with stdin, stdout and stderr.
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return;
  while (const dirent* entry = readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    if (fd <= 2 || fd == dirfd(fds)) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localLength = sizeof local, peerLength = sizeof peer;
    // Listening sockets fail getpeername and are passed over. A client socket of this same process
    // on that connection has the two ports swapped, so only the server side matches.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
    // shutdown rather than close: the worker still owns the descriptor, and closing it would free
    // the number for reuse while the worker uses it.
    if (portOf(local) == localPort && portOf(peer) == remotePort) shutdown(fd, SHUT_RDWR);
  }
  closedir(fds);
}

}  // namespace

// Linear search; returns the first match, or nothing when the header is absent.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsNoCase(key, name)) return value;
  }
  return std::nullopt;
}

// Unlike header(), the cookie name must match exactly, case included.
std::optional<std::string> RecordedRequest::cookie(std::string_view name) const {
  for (const auto& [key, value] : cookies) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// Owns the three servers and their accept threads. mutex guards stopping, data, faults, recorded
// and registrations; stopSignal wakes stalls and trickles when shutdown begins.
struct ServiceSimulator::Impl {
  explicit Impl(Options options);
  ~Impl();
  void shutdown();

  void start(httplib::Server& server, SimHost host, int port);
  void handle(SimHost host, const httplib::Request& req, httplib::Response& res);
  void answer(SimHost host, const httplib::Request& req, httplib::Response& res);
  void record(SimHost host, const httplib::Request& req);

  Options options;
  std::filesystem::path tempDir;
  std::filesystem::path caFile;
  SimCertificates certificates;
  std::unique_ptr<httplib::Server> eventServer;
  std::unique_ptr<httplib::SSLServer> serviceServer;
  std::unique_ptr<httplib::Server> journalServer;
  // Kept after a host goes down, so setHostDown can listen on the same port again.
  std::array<int, 3> ports{};
  std::array<std::thread, 3> threads;
  // Raw pointers into the three unique_ptr servers, by host index, filled by start().
  std::array<httplib::Server*, 3> servers{};

  mutable std::mutex mutex;
  std::condition_variable stopSignal;
  bool stopping = false;
  SimData data;
  std::array<SimFaults, 3> faults;
  std::vector<RecordedRequest> recorded;
  std::vector<ServiceSimulator::Registration> registrations;
  std::mutex upDown;  // one host change at a time
  // Atomic because content providers add to it on worker threads without holding mutex.
  std::atomic<std::size_t> generatedSent{0};
};

// Fixture text wins when it is non-empty; otherwise the fixture file is read.
ServiceSimulator::Impl::Impl(Options opts)
    : options(std::move(opts)),
      certificates(options.certificateNames),
      data(options.fixtureText.empty() ? SimData::fromFile(options.fixtureFile)
                                       : SimData::fromText(options.fixtureText)) {
  // A temporary folder is made only when no CA path is given; shutdown removes it.
  if (options.caFile.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brikkesjekk-servicesim-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which std::string::data() allows to be written.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Simulator: cannot make a temporary folder");
    tempDir = pattern;
    caFile = tempDir / "ca.pem";
  } else {
    caFile = options.caFile;
  }
  certificates.writeCaFile(caFile);
  // A client that gives up in the middle of a reply (as the station does at a size or time bound)
  // must not end the process the simulator runs in when the next write meets the closed socket.
  signal(SIGPIPE, SIG_IGN);

  eventServer = std::make_unique<httplib::Server>();
  serviceServer = std::make_unique<httplib::SSLServer>(certificates.serverCertificate(),
                                                        certificates.serverKey());
  journalServer = std::make_unique<httplib::Server>();
  // A throwing constructor does not run ~Impl. Without shutdown here, the threads already started
  // would still be joinable when destroyed, which calls std::terminate.
  try {
    if (!serviceServer->is_valid()) throw std::runtime_error("Simulator: TLS server not valid");
    start(*eventServer, SimHost::Event, options.eventPort);
    start(*serviceServer, SimHost::Service, options.servicePort);
    start(*journalServer, SimHost::Journal, options.journalPort);
  } catch (...) {
    shutdown();
    throw;
  }
}

ServiceSimulator::Impl::~Impl() { shutdown(); }

// stopping is set under the lock so a stall or trickle waiting on stopSignal sees it; then each
// server is stopped and its thread joined.
void ServiceSimulator::Impl::shutdown() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  stopSignal.notify_all();
  // SSLServer derives from Server; the casts give the list one element type.
  for (httplib::Server* server :
       {static_cast<httplib::Server*>(eventServer.get()), static_cast<httplib::Server*>(serviceServer.get()),
        static_cast<httplib::Server*>(journalServer.get())}) {
    if (server) server->stop();
  }
  // A host taken down by setHostDown has a joined thread and is skipped here.
  for (auto& thread : threads) {
    if (thread.joinable()) thread.join();
  }
  std::error_code ignored;
  if (!tempDir.empty()) std::filesystem::remove_all(tempDir, ignored);
}

void ServiceSimulator::Impl::start(httplib::Server& server, SimHost host, int port) {
  // A worker stays with its connection for as long as the connection is kept alive, so the pool
  // bounds how many clients one host serves at a time: room for the station's clients, a test's
  // own and a curl beside them.
  server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  // With the pool above, a kept-alive client holds its worker for up to 60 seconds idle.
  server.set_keep_alive_max_count(100000);
  server.set_keep_alive_timeout(60);
  // Headers and body go out in separate writes; without this the body waits for the client's
  // delayed acknowledgement (about 40 ms) on every reply.
  server.set_tcp_nodelay(true);
  // Only GET requests are routed; the pattern takes every path, and answer() sorts them.
  server.Get(".*", [this, host](const httplib::Request& req, httplib::Response& res) {
    handle(host, req, res);
  });
  // Set before binding so setHostDown can reach the server by host index.
  servers[index(host)] = &server;
  int bound = -1;
  // Port 0: bind_to_any_port returns the port it chose. A fixed port: bind_to_port returns only
  // success, and bound stays -1 on failure.
  if (port == 0) {
    bound = server.bind_to_any_port("127.0.0.1");
  } else if (server.bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound <= 0) throw std::runtime_error("Simulator: cannot listen on 127.0.0.1");
  ports[index(host)] = bound;
  // Shared, not a stack variable, so the thread can set it after start returns; if
  // listen_after_bind ends at once, the wait loop below still exits.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  threads[index(host)] = std::thread([&server, ended] {
    server.listen_after_bind();
    *ended = true;
  });
  // stop() only ends a server whose accept loop is already running; a simulator destroyed before
  // that would leave the loop running and its join waiting for ever.
  while (!server.is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The entry is built without the lock, which is held only for the push.
void ServiceSimulator::Impl::record(SimHost host, const httplib::Request& req) {
  RecordedRequest entry;
  entry.host = host;
  entry.method = req.method;
  entry.target = req.target;
  entry.path = req.path;
  // Rebuilt from the parsed parts rather than copied from the raw bytes.
  entry.requestLine = req.method + " " + req.target + " " + req.version;
  for (const auto& [key, value] : req.headers) {
    // cpp-httplib adds these itself; they were not sent by the client.
    if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT") continue;
    entry.headers.emplace_back(key, value);
    if (equalsNoCase(key, "Cookie")) parseCookieHeader(value, entry.cookies);
  }
  // Decoded values, in the order cpp-httplib's multimap holds them.
  for (const auto& [key, value] : req.params) entry.params.emplace_back(key, value);
  entry.remotePort = req.remote_port;
  std::lock_guard lock(mutex);
  recorded.push_back(std::move(entry));
}

void ServiceSimulator::Impl::handle(SimHost host, const httplib::Request& req, httplib::Response& res) {
  // Recorded first, so stalled, closed and faulted requests are all recorded too.
  record(host, req);
  SimFaults fault;
  {
    // The faults are copied under the lock, so a setFaults during the stall changes only later
    // requests. wait_for releases the lock while waiting, and shutdown ends the wait early.
    std::unique_lock lock(mutex);
    fault = faults[index(host)];
    if (fault.stall.count() > 0) {
      stopSignal.wait_for(lock, fault.stall, [this] { return stopping; });
    }
  }
  if (fault.closeUnanswered) {
    // The worker's later attempt to write a reply meets a shut-down socket, which is why the
    // constructor ignores SIGPIPE.
    closeServerSide(ports[index(host)], req.remote_port);
    return;
  }
  // Added before any branch, so these headers come with redirects, statuses and normal answers
  // alike.
  for (const std::string& cookie : fault.setCookies) res.set_header("Set-Cookie", cookie);
  if (fault.headerLineBytes > 0) res.set_header("X-Filler", std::string(fault.headerLineBytes, 'h'));

  const std::string base = (host == SimHost::Service ? "https://127.0.0.1:" : "http://127.0.0.1:") +
                           std::to_string(ports[index(host)]);
  // Checked before the other faults, so a chain in progress is not restarted by fault.redirects.
  // Example: redirects 3 sends /redirect/1?of=3, then 2 and 3; hop 3 is not below 3, so it answers
  // with plain text. A missing "of" gives 0, so the hop answers directly.
  if (req.path.rfind(kRedirectPrefix, 0) == 0) {
    // Hop k of a chain of `of` redirects: the chain's own redirects until the last hop answers.
    const int hop = std::atoi(req.path.c_str() + std::strlen(kRedirectPrefix));
    const int of = req.has_param("of") ? std::atoi(req.get_param_value("of").c_str()) : 0;
    if (hop < of) {
      res.set_redirect(base + kRedirectPrefix + std::to_string(hop + 1) + "?of=" + std::to_string(of), 302);
    } else {
      res.set_content("End of the redirect chain\n", "text/plain; charset=utf-8");
    }
  } else if (fault.redirectToHttp) {
    // Leaves this host for the event host's plain HTTP port, keeping path and query.
    res.set_redirect("http://127.0.0.1:" + std::to_string(ports[index(SimHost::Event)]) + req.target, 302);
  } else if (fault.redirects > 0) {
    res.set_redirect(base + kRedirectPrefix + "1?of=" + std::to_string(fault.redirects), 302);
  } else if (fault.status != 0) {
    res.status = fault.status;
    res.set_content("Simulated status " + std::to_string(fault.status) + "\n", "text/plain; charset=utf-8");
  } else {
    answer(host, req, res);
  }

  // Replaces whatever body was chosen above, but keeps the status and any Location header.
  if (!fault.metaSetCookies.empty()) {
    std::string page = "<!DOCTYPE html>\n<html><head>\n";
    for (const std::string& cookie : fault.metaSetCookies) {
      page += "<meta http-equiv=\"Set-Cookie\" content=\"" + htmlEscape(cookie) + "\">\n";
    }
    page += "</head><body>Cookie page</body></html>\n";
    res.set_content(page, "text/html; charset=utf-8");
  }

  if (fault.bodyBytes > 0) {
    // Made while it is sent, 64 KiB at a time; stops when the client goes.
    const std::size_t total = fault.bodyBytes;
    // Shared so that every copy of the lambdas uses one buffer of at most 64 KiB.
    auto chunk = std::make_shared<std::string>(std::min<std::size_t>(total, 64 * 1024), 'x');
    auto provide = [this, total, chunk](std::size_t offset, httplib::DataSink& sink) {
      // Example: total 100000 gives 65536 bytes at offset 0, then 34464 at offset 65536. A failed
      // write returns false and ends the reply.
      const std::size_t n = std::min(chunk->size(), total - offset);
      if (!sink.write(chunk->data(), n)) return false;
      generatedSent += n;
      return true;
    };
    // Cleared so the provider is the only source of body bytes.
    res.body.clear();
    if (fault.bodyLengthKnown) {
      res.set_content_provider(total, "text/plain",
                               [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 return provide(offset, sink);
                               });
    } else {
      // In chunked mode no length is announced, so the provider itself calls done once the offset
      // reaches the total.
      res.set_chunked_content_provider("text/plain", [provide, total](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= total) {
          sink.done();
          return true;
        }
        return provide(offset, sink);
      });
    }
  }

  // Copies res.body as it stands here, so a body already given to a provider above is not part of
  // it.
  if (fault.trickle.count() > 0) {
    // The reply as it would be, one byte per interval, with its length announced.
    auto body = std::make_shared<std::string>(res.body);
    const std::string contentType = res.get_header_value("Content-Type");
    const auto interval = fault.trickle;
    res.body.clear();
    res.set_content_provider(body->size(), contentType.empty() ? "text/plain" : contentType,
                             [this, body, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               {
                                 std::unique_lock lock(mutex);
                                 // Returning false when shutdown begins aborts the reply instead
                                 // of keeping the worker waiting.
                                 if (stopSignal.wait_for(lock, interval, [this] { return stopping; })) return false;
                               }
                               return sink.write(body->data() + offset, 1);
                             });
  }

  // Example: "partial reply" (13 bytes) is announced as 77 bytes, 6 are written, and returning
  // false ends the connection. An empty body is replaced so that some bytes are sent.
  if (fault.dropAfterHeaders) {
    // Announce more than is sent, send half of the body, then end the connection.
    auto body = std::make_shared<std::string>(res.body.empty() ? std::string("partial reply") : res.body);
    const std::string contentType = res.get_header_value("Content-Type");
    res.body.clear();
    res.set_content_provider(body->size() + 64, contentType.empty() ? "text/plain" : contentType,
                             [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                               sink.write(body->data(), body->size() / 2);
                               return false;
                             });
  }
}

void ServiceSimulator::Impl::answer(SimHost host, const httplib::Request& req, httplib::Response& res) {
  // Gives the value of the named query parameter from req.
  auto param = [&req](const char* key) { return req.get_param_value(key); };
  // Held for the whole answer because data and registrations are shared with the public setters.
  std::lock_guard lock(mutex);
  if (host == SimHost::Event && req.path == kEventListPath) {
    res.set_content(data.eventListJson(), "application/json; charset=utf-8");
  } else if (host == SimHost::Event && req.path == kStartListPath) {
    // Credentials are checked only on the start list and on setChips.
    if (!data.credentialsAccepted(param("username"), param("password"))) {
      res.status = 401;
      res.set_content("Wrong user name or password\n", "text/plain; charset=utf-8");
      return;
    }
    res.set_content(data.startListJson(param("EventUID")), "application/json; charset=utf-8");
  } else if (host == SimHost::Service && req.path == kOwnerLookupPath) {
    const std::string xml = data.ownerXml(param("eventUID"), param("bib"));
    // An empty answer goes out with a plain-text type and an empty body.
    res.set_content(xml, xml.empty() ? "text/plain; charset=utf-8" : "text/xml; charset=utf-8");
  } else if (host == SimHost::Service && req.path == kSetChipsPath) {
    if (!data.credentialsAccepted(param("username"), param("password"))) {
      res.status = 401;
      res.set_content("Wrong user name or password\n", "text/plain; charset=utf-8");
      return;
    }
    // Only a chip that setChip accepts is listed in registrations; the reply text shows which case
    // happened.
    const bool done = data.setChip(param("eventUID"), param("bib"), param("chip2"));
    if (done) registrations.push_back({param("eventUID"), param("bib"), param("chip2")});
    res.set_content(done ? "OK" : "This bib does not exists", "text/plain; charset=utf-8");
  } else if (host == SimHost::Journal && req.path == kJournalPath) {
    res.set_content(data.journalText(param("Y")), "text/plain; charset=utf-8");
  } else {
    // Also reached for a known path asked of the wrong host.
    res.status = 404;
    res.set_content("No such page\n", "text/plain; charset=utf-8");
  }
}

// Starts all three servers in Impl; any failure propagates as std::runtime_error.
ServiceSimulator::ServiceSimulator(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
ServiceSimulator::~ServiceSimulator() = default;

// Reads the port bound at start, so it is valid right after construction.
std::string ServiceSimulator::baseUrl(SimHost host) const {
  return (host == SimHost::Service ? "https://127.0.0.1:" : "http://127.0.0.1:") +
         std::to_string(impl_->ports[index(host)]);
}
std::string ServiceSimulator::eventUrl() const { return baseUrl(SimHost::Event); }
std::string ServiceSimulator::serviceUrl() const { return baseUrl(SimHost::Service); }
std::string ServiceSimulator::journalUrl() const { return baseUrl(SimHost::Journal); }
std::filesystem::path ServiceSimulator::caFile() const { return impl_->caFile; }

// Takes effect for requests that copy their faults after this; requests already past that point
// keep the old ones.
void ServiceSimulator::setFaults(SimHost host, SimFaults faults) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults[index(host)] = std::move(faults);
}

void ServiceSimulator::setHostDown(SimHost host, bool down) {
  // One change at a time, so two calls cannot race on the same thread object.
  std::lock_guard change(impl_->upDown);
  const std::size_t i = index(host);
  httplib::Server& server = *impl_->servers[i];
  std::thread& thread = impl_->threads[i];
  if (down) {
    // A joinable thread means the host is up; each direction returns early when the host is
    // already in the asked state.
    if (!thread.joinable()) return;
    server.stop();
    thread.join();
    return;
  }
  if (thread.joinable()) return;
  // Rebinds the port stored at start and throws if another socket now holds it.
  if (!server.bind_to_port("127.0.0.1", impl_->ports[i])) {
    throw std::runtime_error("Simulator: cannot listen again on 127.0.0.1:" + std::to_string(impl_->ports[i]));
  }
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // Same start-up wait as start(), so a later stop() finds the accept loop running.
  thread = std::thread([&server, ended] {
    server.listen_after_bind();
    *ended = true;
  });
  while (!server.is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A copy, taken under the lock while requests may still be arriving.
std::vector<ServiceSimulator::Registration> ServiceSimulator::registrations() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->registrations;
}

void ServiceSimulator::clearFaults() {
  std::lock_guard lock(impl_->mutex);
  // Back to the defaults of SimFaults for all three hosts.
  impl_->faults = {};
}

void ServiceSimulator::setWrapLists(bool wrap) {
  std::lock_guard lock(impl_->mutex);
  // Under the lock because answer() reads data while holding it.
  impl_->data.setWrapLists(wrap);
}

// An atomic read; no lock is needed.
std::size_t ServiceSimulator::generatedBodyBytesSent() const { return impl_->generatedSent; }

std::vector<RecordedRequest> ServiceSimulator::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->recorded;
}

// Filters a copy in arrival order.
std::vector<RecordedRequest> ServiceSimulator::requests(SimHost host) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<RecordedRequest> out;
  for (const auto& entry : impl_->recorded) {
    if (entry.host == host) out.push_back(entry);
  }
  return out;
}

void ServiceSimulator::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  // Clears only recorded requests; registrations are kept.
  impl_->recorded.clear();
}

}  // namespace servicesim
