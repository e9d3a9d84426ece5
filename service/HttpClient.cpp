// One HTTP client of the station over a libcurl easy handle.
#include "service/HttpClient.h"

#include <openssl/ssl.h>

#include <ctime>
#include <mutex>
#include <optional>
#include <vector>

#include "service/EHttpProtocolError.h"
#include "service/EReplyTooLarge.h"
#include "service/ESocketError.h"
#include "service/ETimeoutError.h"
#include "service/ETlsError.h"
#include "service/MetaCookies.h"
#include "service/ReplyText.h"

namespace service {

namespace {

constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw EServiceError("libcurl could not be initialised");
    }
  });
}

bool isTlsFailure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

std::string trimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(line);
}

bool isHtml(std::string_view contentType) {
  return contentType.find("html") != std::string_view::npos ||
         contentType.find("HTML") != std::string_view::npos;
}

// Scheme, host and path of a URL, through libcurl's own parser so that they agree with what
// libcurl requested.
struct UrlParts {
  std::string scheme, host, path;
};

std::optional<UrlParts> splitUrl(const char* url) {
  CURLU* handle = curl_url();
  if (!handle) return std::nullopt;
  std::optional<UrlParts> parts;
  if (curl_url_set(handle, CURLUPART_URL, url, 0) == CURLUE_OK) {
    char *scheme = nullptr, *host = nullptr, *path = nullptr;
    if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_PATH, &path, 0) == CURLUE_OK) {
      parts = UrlParts{scheme, host, path};
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(path);
  }
  curl_url_cleanup(handle);
  return parts;
}

// A size for the operator: "32 MB", "100 kB", or bytes when it is neither.
std::string sizeText(std::size_t bytes) {
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " kB";
  return std::to_string(bytes) + " byte";
}

// A time bound for the operator: "15 sekunder", or milliseconds when it is not whole seconds.
std::string durationText(std::chrono::milliseconds time) {
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " sekunder";
  return std::to_string(time.count()) + " ms";
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

HttpClient::HttpClient(Options options, std::shared_ptr<const TrustStore> trust)
    : options_(std::move(options)), trust_(std::move(trust)) {
  globalInit();
  if (!trust_) trust_ = std::make_shared<TrustStore>();
  createHandle();
}

HttpClient::~HttpClient() = default;

void HttpClient::createHandle() {
  CurlEasy fresh(curl_easy_init());
  if (!fresh) throw EServiceError("libcurl could not create a handle for " + options_.name);
  handle_ = std::move(fresh);
  configureHandle();
}

void HttpClient::configureHandle() {
  CURL* h = handle_.get();
  setopt(h, CURLOPT_ERRORBUFFER, errorBuffer_);
  setopt(h, CURLOPT_NOSIGNAL, 1L);
  setopt(h, CURLOPT_HTTPGET, 1L);
  setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  setopt(h, CURLOPT_USERAGENT, kUserAgent);
  // An empty proxy switches off proxies from the environment as well.
  setopt(h, CURLOPT_PROXY, "");
  // Redirects are followed here, not by libcurl, to apply the station's own counting rule.
  setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  setopt(h, CURLOPT_PROTOCOLS_STR, options_.allowTls ? "http,https" : "http");
  // An empty file name starts this handle's own in-memory cookie store without reading a file.
  setopt(h, CURLOPT_COOKIEFILE, "");
  setopt(h, CURLOPT_HEADERFUNCTION, &HttpClient::onHeader);
  setopt(h, CURLOPT_HEADERDATA, this);
  setopt(h, CURLOPT_WRITEFUNCTION, &HttpClient::onBody);
  setopt(h, CURLOPT_WRITEDATA, this);
  setopt(h, CURLOPT_NOPROGRESS, 0L);
  setopt(h, CURLOPT_XFERINFOFUNCTION, &HttpClient::onProgress);
  setopt(h, CURLOPT_XFERINFODATA, this);
  setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count()));
  if (options_.allowTls) {
    setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // No file or folder for libcurl to parse at every connection: the shared, already loaded
    // store is put into each TLS context instead.
    setopt(h, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    setopt(h, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    setopt(h, CURLOPT_SSL_CTX_FUNCTION, &HttpClient::onSslContext);
    setopt(h, CURLOPT_SSL_CTX_DATA, this);
  }
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle) {
  connectTimeout_ = connect;
  idleTimeout_ = idle;
  setopt(handle_.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count()));
}

void HttpClient::disconnect() {
  // An easy handle keeps its connections until it is cleaned up, so the handle is replaced; the
  // cookies are carried over to the new one.
  curl_slist* cookies = nullptr;
  if (curl_easy_getinfo(handle_.get(), CURLINFO_COOKIELIST, &cookies) != CURLE_OK) cookies = nullptr;
  createHandle();
  for (curl_slist* line = cookies; line; line = line->next) {
    const CURLcode rc = curl_easy_setopt(handle_.get(), CURLOPT_COOKIELIST, line->data);
    if (rc != CURLE_OK) {
      curl_slist_free_all(cookies);
      throw EServiceError(std::string("Could not keep the cookies of ") + options_.name + ": " +
                          curl_easy_strerror(rc));
    }
  }
  curl_slist_free_all(cookies);
}

size_t HttpClient::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<HttpClient*>(self);
  const std::string_view line(data, size * count);
  client->lastActivity_ = std::chrono::steady_clock::now();
  // Many short header lines are bounded like a body: each one passes through libcurl's cookie
  // engine and header store.
  client->headerBytes_ += line.size();
  if (client->headerBytes_ > client->maxReplyBytes_) {
    client->headerTooLarge_ = true;
    return 0;  // ends the transfer
  }
  client->headerEnded_ = line == "\r\n" || line == "\n";
  if (line.substr(0, 5) == "HTTP/") {
    // A new reply on this transfer (after a 1xx): only the last one counts.
    client->current_ = Reply{};
    // An exception must not cross libcurl's C frames; 0 makes libcurl end the transfer instead.
    try {
      client->current_.statusLine = trimLineEnd(line);
    } catch (...) {
      return 0;
    }
  }
  return size * count;
}

size_t HttpClient::onBody(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<HttpClient*>(self);
  client->lastActivity_ = std::chrono::steady_clock::now();
  // Refused before it is stored: nothing past the bound is ever buffered.
  if (size * count > client->maxReplyBytes_ - client->current_.body.size()) {
    client->bodyTooLarge_ = true;
    return 0;  // ends the transfer as a failed write
  }
  try {
    client->current_.body.append(data, size * count);
  } catch (...) {
    return 0;  // out of memory: ends the transfer as a failed write
  }
  return size * count;
}

int HttpClient::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* client = static_cast<HttpClient*>(self);
  if (client->cancelled_ && client->cancelled_()) return 1;  // aborts the transfer
  if (std::chrono::steady_clock::now() - client->lastActivity_ > client->idleTimeout_) {
    client->idleExpired_ = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

CURLcode HttpClient::onSslContext(CURL*, void* sslContext, void* self) {
  auto* client = static_cast<HttpClient*>(self);
  X509_STORE* store = client->trust_->store();
  if (!store) return CURLE_SSL_CACERT_BADFILE;
  // The context takes a reference of its own; the store outlives every connection.
  if (X509_STORE_up_ref(store) != 1) return CURLE_OUT_OF_MEMORY;
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslContext), store);
  return CURLE_OK;
}

void HttpClient::raiseTransferError(CURLcode code) {
  std::string detail = errorBuffer_[0] ? std::string(errorBuffer_) : curl_easy_strerror(code);
  if (bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    throw EReplyTooLarge("Svaret fra serveren er for stort (over " + sizeText(maxReplyBytes_) + ").");
  }
  if (headerTooLarge_) {
    throw EReplyTooLarge("Svaret fra serveren har for stort hode (over " + sizeText(maxReplyBytes_) +
                         ").");
  }
  // libcurl refuses a header line past its own limit with its out-of-memory code (newer
  // versions have a code of their own for it, 100); while the header is still arriving that is
  // the reply's fault, not memory's.
  if ((code == CURLE_OUT_OF_MEMORY && !headerEnded_) || static_cast<int>(code) == 100) {
    throw EReplyTooLarge("Svaret fra serveren har en for lang linje i hodet (over " +
                         sizeText(CURL_MAX_HTTP_HEADER) + ").");
  }
  if (idleExpired_) {
    throw ETimeoutError("Socket Error: Read timed out: nothing received for " +
                        std::to_string(idleTimeout_.count()) + " ms");
  }
  // libcurl says "Operation timed out" when the total time ran out once connected; before that,
  // the connect bound is the one that ran out, unless the total time left was the shorter one.
  if (code == CURLE_OPERATION_TIMEDOUT) {
    if (startsWith(detail, "Operation timed out") || totalBoundTighter_) {
      throw ETimeoutError("Tidsavbrudd: svaret fra serveren var ikke ferdig innen " +
                          durationText(totalTime_) + ".");
    }
    throw ETimeoutError("Socket Error: Connect timed out: no connection within " +
                        std::to_string(connectTimeout_.count()) + " ms");
  }
  if (isTlsFailure(code)) {
    if (code == CURLE_SSL_CACERT_BADFILE && !trust_->loadError().empty()) {
      detail = trust_->loadError();
    }
    throw ETlsError(detail);
  }
  throw ESocketError("Socket Error: " + detail);
}

HttpClient::Reply HttpClient::perform(const std::string& url,
                                      std::chrono::steady_clock::time_point deadline,
                                      const RequestBounds& bounds, Connection connection) {
  CURL* h = handle_.get();
  using namespace std::chrono;
  // What is left of the request's total time, redirects before this one included.
  const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
  totalTime_ = bounds.total;
  if (left.count() <= 0) {
    throw ETimeoutError("Tidsavbrudd: svaret fra serveren var ikke ferdig innen " +
                        durationText(totalTime_) + ".");
  }
  totalBoundTighter_ = left <= connectTimeout_;
  setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  maxReplyBytes_ = bounds.maxReplyBytes;
  // A reply that announces its length is refused before its body is read.
  setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bounds.maxReplyBytes));
  const long fresh = connection == Connection::Fresh ? 1L : 0L;
  setopt(h, CURLOPT_FRESH_CONNECT, fresh);
  setopt(h, CURLOPT_FORBID_REUSE, fresh);

  CurlSlist headers;
  headers.append(std::string("Accept: ") + kAccept);
  if (!contentType_.empty()) headers.append("Content-Type: " + contentType_);
  setopt(h, CURLOPT_HTTPHEADER, headers.get());
  setopt(h, CURLOPT_URL, url.c_str());

  current_ = Reply{};
  errorBuffer_[0] = '\0';
  idleExpired_ = false;
  headerBytes_ = 0;
  headerEnded_ = false;
  bodyTooLarge_ = false;
  headerTooLarge_ = false;
  lastActivity_ = steady_clock::now();
  CURLcode rc = CURLE_OK;
  if (waiter_) {
    waiter_([&] { rc = curl_easy_perform(h); });
  } else {
    rc = curl_easy_perform(h);
  }
  setopt(h, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  long sent = 0;
  if (curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &sent) == CURLE_OK) requestBytesSent_ += sent;
  if (rc != CURLE_OK) {
    current_ = Reply{};  // a refused reply's part is not kept until the next request
    raiseTransferError(rc);
  }

  Reply reply = std::move(current_);
  current_ = Reply{};
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
  const char* contentType = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType) {
    reply.contentType = contentType;
  }
  if (isHtml(reply.contentType)) storeMetaCookies(reply);
  if (onReplyReceived_) onReplyReceived_();
  return reply;
}

void HttpClient::storeMetaCookies(const Reply& reply) {
  const std::vector<std::string> cookies = metaSetCookies(reply.body);
  if (cookies.empty()) return;
  const char* effective = nullptr;
  if (curl_easy_getinfo(handle_.get(), CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK ||
      !effective) {
    return;
  }
  const std::optional<UrlParts> parts = splitUrl(effective);
  if (!parts) return;
  for (const std::string& cookie : cookies) {
    const std::optional<std::string> line = netscapeCookieLine(
        cookie, parts->host, parts->path, parts->scheme == "https", std::time(nullptr));
    if (line) setopt(handle_.get(), CURLOPT_COOKIELIST, line->c_str());
  }
}

HttpClient::Reply HttpClient::get(std::string_view url, const RequestBounds& bounds,
                                  Connection connection) {
  requestBytesSent_ = 0;
  // Every configured address is "scheme://host:port"; anything else means the host's address
  // was never configured, which the caller sees like an unreachable host.
  if (url.find("://") == std::string_view::npos) {
    throw ESocketError("Socket Error: Host not found (no address configured for " +
                       std::string(url.substr(0, url.find('?'))) + ")");
  }
  const auto deadline = std::chrono::steady_clock::now() + bounds.total;
  std::string target(url);
  int redirects = 0;
  for (;;) {
    Reply reply = perform(target, deadline, bounds, connection);
    char* location = nullptr;
    const bool isRedirect =
        reply.status >= 300 && reply.status < 400 && reply.status != 304 &&
        curl_easy_getinfo(handle_.get(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location;
    if (isRedirect) {
      if (!options_.followRedirects) throw EHttpProtocolError(reply.statusLine, reply.status);
      // The redirect maximum counts redirect replies: 14 are followed, and the 15th is a loop
      // that would otherwise end as an empty answer, which reads as "no record".
      if (++redirects >= kRedirectMaximum) throw EHttpProtocolError(reply.statusLine, reply.status);
      // What went out protected (a password in the query, an owner's name in the reply) must
      // not be moved to a plain connection.
      const std::optional<UrlParts> from = splitUrl(target.c_str());
      const std::optional<UrlParts> to = splitUrl(location);
      if (from && to && from->scheme == "https" && to->scheme != "https") {
        throw EHttpProtocolError("Omdirigering fra https til http avvist: " + reply.statusLine,
                                 reply.statusLine, reply.status);
      }
      target = location;
      continue;
    }
    if (reply.status >= 400) throw EHttpProtocolError(reply.statusLine, reply.status);
    return reply;
  }
}

std::string HttpClient::getBytes(std::string_view url, RequestBounds bounds, Connection connection) {
  return get(url, bounds, connection).body;
}

std::string HttpClient::getText(std::string_view url, RequestBounds bounds, Connection connection) {
  const Reply reply = get(url, bounds, connection);
  return replyTextToCp1252(reply.body, reply.contentType);
}

}  // namespace service
