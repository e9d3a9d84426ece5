// A throw-away certificate authority and a server certificate, made in memory at start-up, so
// that the simulated secure host can be trusted through a CA file without any committed keys.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace servicesim {

class SimCertificates {
public:
  // `serverNames` become the server certificate's subject alternative names: IP addresses as
  // such, anything else as a DNS name.
  explicit SimCertificates(const std::vector<std::string>& serverNames);
  ~SimCertificates();
  SimCertificates(const SimCertificates&) = delete;
  SimCertificates& operator=(const SimCertificates&) = delete;

  X509* serverCertificate() const { return serverCert_.get(); }
  EVP_PKEY* serverKey() const { return serverKey_.get(); }

  // The CA certificate in PEM form.
  std::string caPem() const;
  void writeCaFile(const std::filesystem::path& file) const;

private:
  struct X509Free { void operator()(X509* cert) const; };
  struct KeyFree { void operator()(EVP_PKEY* key) const; };
  std::unique_ptr<EVP_PKEY, KeyFree> caKey_, serverKey_;
  std::unique_ptr<X509, X509Free> caCert_, serverCert_;
};

}  // namespace servicesim
