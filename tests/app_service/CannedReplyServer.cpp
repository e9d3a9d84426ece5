// A plain HTTP server on loopback answering every GET with the reply a test set.
#include "CannedReplyServer.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace appservicetest {

// State shared by the test thread and the server thread; mutex guards body, contentType and
// targets, while ended is atomic so the constructor can poll it.
struct CannedReplyServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<bool> ended{false};
  mutable std::mutex mutex;
  std::string body;
  std::string contentType;
  std::vector<std::string> targets;
};

CannedReplyServer::CannedReplyServer() : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  // The handler captures Impl by reference, which stays valid because Impl sits behind impl_ until
  // the destructor has joined the thread; the target is recorded before the reply body is set.
  d.server.Get(".*", [&d](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(d.mutex);
    d.targets.push_back(req.target);
    res.body = d.body;
    if (!d.contentType.empty()) res.set_header("Content-Type", d.contentType);
  });
  d.port = d.server.bind_to_any_port("127.0.0.1");
  // Throwing here, before the thread exists, leaves no thread to join.
  if (d.port <= 0) throw std::runtime_error("canned server: cannot listen on 127.0.0.1");
  d.thread = std::thread([&d] {
    d.server.listen_after_bind();
    // Set when listen_after_bind returns, so the wait below ends even if the accept loop never
    // starts.
    d.ended = true;
  });
  // stop() only ends an accept loop that is already running.
  while (!d.server.is_running() && !d.ended) std::this_thread::yield();
}

CannedReplyServer::~CannedReplyServer() {
  // stop() makes listen_after_bind return; without it the join would block while the server keeps
  // listening.
  impl_->server.stop();
  impl_->thread.join();
}

std::string CannedReplyServer::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void CannedReplyServer::setReply(std::string body, std::string contentType) {
  std::lock_guard lock(impl_->mutex);
  impl_->body = std::move(body);
  impl_->contentType = std::move(contentType);
}

std::vector<std::string> CannedReplyServer::targets() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->targets;
}

}  // namespace appservicetest
