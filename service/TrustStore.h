// The certificates the station trusts for HTTPS, loaded once and shared by every client.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

typedef struct x509_store_st X509_STORE;

namespace service {

// The system's trust store plus, optionally, the CA certificates of one PEM file (an
// organiser's own CA, or the service simulator's). Parsed once; each TLS connection shares the
// same store, so no request reads or parses certificates again.
class TrustStore {
public:
  // System store plus `extraCaFile` when given. A file that cannot be read or holds no
  // certificate is not ignored: every HTTPS request then fails with an ETlsError naming it.
  explicit TrustStore(std::optional<std::filesystem::path> extraCaFile = std::nullopt);
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // System store plus the file named by BRIKKESJEKK_CA_FILE when that is set and not empty.
  static std::shared_ptr<const TrustStore> fromEnvironment();

  // The shared store, or null when loading failed (see loadError()). The certificates are read
  // at the first call (from any thread, once), not when the store is made: reading the system's
  // bundle takes a noticeable part of a start-up that must show the window at once.
  X509_STORE* store() const;
  const std::string& loadError() const;

private:
  void load() const;
  std::optional<std::filesystem::path> extraCaFile_;
  mutable std::once_flag loaded_;
  mutable X509_STORE* store_ = nullptr;
  mutable std::string error_;
};

}  // namespace service
