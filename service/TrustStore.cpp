// The certificates the station trusts for HTTPS, loaded once and shared by every client.
#include "service/TrustStore.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>

namespace service {

namespace {

std::string lastOpenSslError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "no certificate found";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

}  // namespace

TrustStore::TrustStore(std::optional<std::filesystem::path> extraCaFile) : extraCaFile_(std::move(extraCaFile)) {}

void TrustStore::load() const {
  store_ = X509_STORE_new();
  if (!store_) {
    error_ = "Could not create the certificate store";
    return;
  }
  // The default file is read now; the default directory is searched by hash on demand and what
  // it finds stays cached in this store.
  if (X509_STORE_set_default_paths(store_) != 1) ERR_clear_error();
  X509_STORE_set_flags(store_, X509_V_FLAG_TRUSTED_FIRST);
  if (extraCaFile_) {
    if (X509_STORE_load_file(store_, extraCaFile_->c_str()) != 1) {
      error_ = "Could not load CA file " + extraCaFile_->string() + ": " + lastOpenSslError();
    }
  }
}

X509_STORE* TrustStore::store() const {
  std::call_once(loaded_, [this] { load(); });
  return error_.empty() ? store_ : nullptr;
}

const std::string& TrustStore::loadError() const {
  std::call_once(loaded_, [this] { load(); });
  return error_;
}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

std::shared_ptr<const TrustStore> TrustStore::fromEnvironment() {
  const char* file = std::getenv("BRIKKESJEKK_CA_FILE");
  if (file && *file) return std::make_shared<TrustStore>(std::filesystem::path(file));
  return std::make_shared<TrustStore>();
}

}  // namespace service
