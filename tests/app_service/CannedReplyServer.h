// A plain HTTP server on loopback that answers every GET with one reply a test sets word for word,
// for reply shapes the service simulator does not produce (headers, encodings, odd documents).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace appservicetest {

class CannedReplyServer {
 public:
  // Listens on 127.0.0.1 on an ephemeral port until destroyed.
  CannedReplyServer();
  ~CannedReplyServer();
  CannedReplyServer(const CannedReplyServer&) = delete;
  CannedReplyServer& operator=(const CannedReplyServer&) = delete;

  // "http://127.0.0.1:<port>".
  std::string url() const;

  // From now on every request is answered with this body, sent exactly as given, and this
  // Content-Type header (none when empty).
  void setReply(std::string body, std::string contentType);

  // Path and query of every request received, in order.
  std::vector<std::string> targets() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace appservicetest
