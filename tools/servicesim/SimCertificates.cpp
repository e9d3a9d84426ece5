// A throw-away certificate authority and a server certificate, made in memory at start-up.
#include "SimCertificates.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace servicesim {

namespace {

// Every failure in this file ends here, so the constructor either builds both certificates or
// throws a runtime_error whose message starts with the simulator prefix.
[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string("Simulator certificates: ") + what);
}

EVP_PKEY* newKey() {
  // Each call makes a fresh P-256 key pair, so the CA and the server get new keys on every start
  // and nothing from an earlier run carries over.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) fail("key generation failed");
  return key;
}

bool isIpAddress(const std::string& name) {
  // Sixteen bytes hold an IPv6 address, the larger of the two forms; the parsed bytes are thrown
  // away, and only whether either parse succeeds matters.
  unsigned char buffer[16];
  return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Passing the issuer lets extensions such as the authority key identifier read the issuer
  // certificate; with no configuration database, each value must be a self-contained string.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) fail("bad extension");
  // X509_add_ext stores its own copy, which is why the local extension is freed before the result
  // is checked.
  const int ok = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  if (!ok) fail("could not add extension");
}

X509* newCertificate(EVP_PKEY* key, const std::string& commonName) {
  X509* cert = X509_new();
  if (!cert) fail("out of memory");
  // One generator is seeded once per process and shared by both certificates, so the CA and server
  // serials come from successive draws.
  static std::mt19937_64 random{std::random_device{}()};
  // Version value 2 means an X.509 v3 certificate, which the extensions added by the callers
  // require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set_int64(X509_get_serialNumber(cert),
                         static_cast<int64_t>(random() & 0x7FFFFFFFFFFFFFFFULL));
  // Validity runs from one hour before now to thirty days ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Brikkesjekk service simulator"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  // The issuer name, extensions and signature are left to the caller, which has to sign only after
  // adding all of them.
  return cert;
}

}  // namespace

void SimCertificates::X509Free::operator()(X509* cert) const { X509_free(cert); }
void SimCertificates::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

SimCertificates::SimCertificates(const std::vector<std::string>& serverNames) {
  caKey_.reset(newKey());
  caCert_.reset(newCertificate(caKey_.get(), "Brikkesjekk simulator CA"));
  X509* ca = caCert_.get();
  // Issuer and subject are the same name, making the CA self-signed.
  X509_set_issuer_name(ca, X509_get_subject_name(ca));
  addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  addExtension(ca, ca, NID_subject_key_identifier, "hash");
  // Signing comes after the extensions because the signature covers them; a later change would
  // invalidate it.
  if (!X509_sign(ca, caKey_.get(), EVP_sha256())) fail("could not sign the CA certificate");

  serverKey_.reset(newKey());
  const std::string commonName = serverNames.empty() ? "127.0.0.1" : serverNames.front();
  serverCert_.reset(newCertificate(serverKey_.get(), commonName));
  X509* server = serverCert_.get();
  // The CA's subject as issuer name links the server certificate to the CA, so a client trusting
  // the CA file can build the chain.
  X509_set_issuer_name(server, X509_get_subject_name(ca));
  addExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
  addExtension(server, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  addExtension(server, ca, NID_ext_key_usage, "serverAuth");
  addExtension(server, ca, NID_subject_key_identifier, "hash");
  // The authority key identifier ties this certificate to the CA's subject key identifier added
  // above.
  addExtension(server, ca, NID_authority_key_identifier, "keyid:always");
  std::string alternativeNames;
  for (const std::string& name : serverNames) {
    if (!alternativeNames.empty()) alternativeNames += ',';
    alternativeNames += (isIpAddress(name) ? "IP:" : "DNS:") + name;
  }
  // With no names there is no subject alternative name extension at all, only the common name
  // 127.0.0.1.
  if (!alternativeNames.empty()) {
    addExtension(server, ca, NID_subject_alt_name, alternativeNames);
  }
  if (!X509_sign(server, caKey_.get(), EVP_sha256())) fail("could not sign the server certificate");
}

SimCertificates::~SimCertificates() = default;

std::string SimCertificates::caPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) fail("out of memory");
  if (!PEM_write_bio_X509(bio, caCert_.get())) {
    BIO_free(bio);
    fail("could not write the CA certificate");
  }
  char* data = nullptr;
  // BIO_get_mem_data points into the BIO's own buffer without a terminator, so the text is copied
  // with its explicit length before the BIO is freed.
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

void SimCertificates::writeCaFile(const std::filesystem::path& file) const {
  // An existing file is truncated, so it holds only the current run's CA.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << caPem();
  // The stream's fail state sticks, so this one check also catches a file that could not be
  // opened.
  if (!out.flush()) fail("could not write the CA file");
}

}  // namespace servicesim
