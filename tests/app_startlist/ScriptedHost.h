// A plain HTTP host on 127.0.0.1 that answers every request with one scripted reply, for replies
// the service simulator never gives (a body that is not JSON, a text with a line end).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace startlisttest {

class ScriptedHost {
 public:
  ScriptedHost(std::string body, std::string contentType)
      : body_(std::move(body)), contentType_(std::move(contentType)) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        targets_.push_back(req.target);
      }
      res.set_content(body_, contentType_);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("ScriptedHost: no loopback port");
    // The socket listens from the bind on, so a request made before the loop runs just waits.
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_ = true;
    });
  }

  ~ScriptedHost() {
    // stop() only ends a loop that has begun; a host never asked may not have reached it yet.
    while (!server_.is_running() && !finished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
    thread_.join();
  }

  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Path and query of every request received, in order.
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  const std::string body_;
  const std::string contentType_;
  httplib::Server server_;
  int port_ = 0;
  std::atomic<bool> finished_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
};

}  // namespace startlisttest
