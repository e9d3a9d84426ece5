// RAII owners of libcurl handles and header lists, and a checked curl_easy_setopt.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

#include "service/EServiceError.h"

namespace service {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// A header list; append() copies the text into libcurl's list.
class CurlSlist {
public:
  CurlSlist() = default;
  ~CurlSlist() { curl_slist_free_all(list_); }
  CurlSlist(const CurlSlist&) = delete;
  CurlSlist& operator=(const CurlSlist&) = delete;

  void append(const std::string& line) {
    curl_slist* grown = curl_slist_append(list_, line.c_str());
    if (!grown) throw EServiceError("Out of memory building the request headers");
    list_ = grown;
  }
  curl_slist* get() const { return list_; }

private:
  curl_slist* list_ = nullptr;
};

// Every option the station sets is needed for the request to be what it must be, so a refused
// option is an error, never ignored.
template <typename T>
void setopt(CURL* handle, CURLoption option, T value) {
  const CURLcode rc = curl_easy_setopt(handle, option, value);
  if (rc != CURLE_OK) {
    throw EServiceError(std::string("libcurl refused option ") + std::to_string(option) + ": " +
                        curl_easy_strerror(rc));
  }
}

}  // namespace service
