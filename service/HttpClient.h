// One HTTP client of the station: a libcurl handle kept for the station's life, its own cookie
// store, GET into bytes or into Windows-1252 text, and the station's error kinds.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "service/CurlHandles.h"
#include "service/RequestBounds.h"
#include "service/TrustStore.h"

namespace service {

// Every request is a GET over HTTP/1.1 with the fixed "Accept" and "User-Agent" headers, no
// proxy and no body. Connections stay open for the next request to the same host and port.
// Cookies from Set-Cookie headers and from <meta http-equiv="Set-Cookie"> elements of HTML
// replies are kept in this client's own memory and sent back where they match; secure cookies
// only over https. HTTPS needs TLS 1.2 or newer and a certificate that the TrustStore vouches for
// and that names the host.
//
// Every request is bounded: it fails when it cannot connect within the connect time-out, when it
// receives nothing for the idle time-out, when the whole exchange (redirects included) has not
// ended within its total time, and as soon as its reply passes its size bound (RequestBounds).
//
// Failures, raised from getBytes() and getText():
//  - ESocketError: host not configured, not resolved, connection refused or broken;
//  - ETimeoutError (an ESocketError): one of the three time bounds above ran out;
//  - EReplyTooLarge: the body or the header passed the size bound, or one header line passed
//    libcurl's limit for a header line;
//  - ETlsError: handshake failure, untrusted certificate, wrong host name, trust store not loaded;
//  - EHttpProtocolError: status 400 or above, a redirect (3xx but 304, with a location) on a
//    client that does not follow redirects, the 15th redirect of one request, or a redirect from
//    https to plain http; its status line is the refused reply's.
//
// Not thread-safe: one request at a time, on the thread that owns the client.
class HttpClient {
public:
  struct Options {
    std::string name;              // for error texts and debugging, e.g. "IdHTTP1"
    // Follow redirects: at most 14 in one request; the 15th redirect reply fails the request.
    // A redirect from https to plain http is never followed.
    bool followRedirects = false;
    bool allowTls = true;          // false: plain http:// only
  };

  static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10'000};
  static constexpr std::chrono::milliseconds kDefaultIdleTimeout{30'000};
  static constexpr int kRedirectMaximum = 15;
  // The bounds of a request whose caller names none: a short answer.
  static constexpr RequestBounds kDefaultBounds{kShortRequestTime, kSmallReplyLimit};

  // A request on a connection kept from an earlier one may be sent again by libcurl when that
  // connection turns out to be closed before any reply byte arrived. Fresh: this request opens
  // its own connection and closes it afterwards, so it is sent exactly once.
  enum class Connection { Reuse, Fresh };

  HttpClient(Options options, std::shared_ptr<const TrustStore> trust);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The body of a success reply, as received.
  std::string getBytes(std::string_view url, RequestBounds bounds = kDefaultBounds,
                       Connection connection = Connection::Reuse);

  // The body of a success reply, decoded by the character set it declares and converted to
  // Windows-1252 (see replyTextToCp1252; no declaration means Windows-1252 as it stands).
  std::string getText(std::string_view url, RequestBounds bounds = kDefaultBounds,
                      Connection connection = Connection::Reuse);

  void setFollowRedirects(bool follow) { options_.followRedirects = follow; }
  bool followRedirects() const { return options_.followRedirects; }

  // From now on every request of this client carries "Content-Type: <contentType>". Until a
  // caller sets one, none is sent; an empty text stops sending it again.
  void setContentType(std::string contentType) { contentType_ = std::move(contentType); }
  const std::string& contentType() const { return contentType_; }

  // Closes this client's open connections; its cookies stay.
  void disconnect();

  // A request fails when it cannot connect within `connect`, or when it receives nothing for
  // `idle`. Defaults 10 s and 30 s; tests shorten them.
  void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle);

  const std::string& name() const { return options_.name; }

  // Whether any byte of the last request (of any redirect hop of it) went out to a server. After
  // a failure this tells a request that never left (no connection, name not resolved, connect
  // time-out, TLS handshake failure) from one the server may have acted on without answering.
  bool requestWentOut() const { return requestBytesSent_ > 0; }

  // Called on the requesting thread after each exchange that got an HTTP reply of any status:
  // the link to that host works.
  void setOnReplyReceived(std::function<void()> hook) { onReplyReceived_ = std::move(hook); }

  // Asked while a transfer runs (from the transfer's thread); true ends the transfer at once
  // with an ESocketError. For a client whose owner must stop without waiting out a request.
  void setCancelCheck(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

  // How the calling thread spends a transfer: given the transfer, runs it to its end and returns,
  // or raises what it raised. Without a waiter the transfer runs on the calling thread. The
  // station installs one that keeps its window answering meanwhile; the transfer may then run
  // on another thread, while the caller touches this client no more until the waiter returns.
  using Waiter = std::function<void(const std::function<void()>& transfer)>;
  void setWaiter(Waiter waiter) { waiter_ = std::move(waiter); }

private:
  struct Reply {
    long status = 0;
    std::string statusLine;
    std::string body;
    std::string contentType;
  };

  void createHandle();
  void configureHandle();
  Reply perform(const std::string& url, std::chrono::steady_clock::time_point deadline,
                const RequestBounds& bounds, Connection connection);
  Reply get(std::string_view url, const RequestBounds& bounds, Connection connection);
  [[noreturn]] void raiseTransferError(CURLcode code);
  void storeMetaCookies(const Reply& reply);

  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  static CURLcode onSslContext(CURL* handle, void* sslContext, void* self);

  Options options_;
  std::shared_ptr<const TrustStore> trust_;
  std::string contentType_;
  std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
  std::chrono::milliseconds idleTimeout_ = kDefaultIdleTimeout;
  Waiter waiter_;
  std::function<void()> onReplyReceived_;
  std::function<bool()> cancelled_;
  long long requestBytesSent_ = 0;  // of the request in progress or last made, redirects included

  CurlEasy handle_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  // State of the transfer in progress, written by the callbacks.
  Reply current_;
  std::chrono::steady_clock::time_point lastActivity_;
  bool idleExpired_ = false;
  std::size_t maxReplyBytes_ = kSmallReplyLimit;  // of the request in progress
  std::size_t headerBytes_ = 0;
  bool headerEnded_ = false;  // the blank line after the last header of the current reply
  bool bodyTooLarge_ = false;
  bool headerTooLarge_ = false;
  std::chrono::milliseconds totalTime_{0};        // of the request in progress
  bool totalBoundTighter_ = false;  // the remaining total time was shorter than the connect bound
};

}  // namespace service
