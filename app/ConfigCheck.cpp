// The start-up check of the station's environment variables.
#include "app/ConfigCheck.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "formats/Cp1252.h"

namespace app {

namespace {

using formats::W;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// What is wrong with a service address, or "" when nothing is. The address is scheme, host and
// an optional port; a trailing "/" is allowed, as the station drops it.
std::string urlProblem(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "https://")) rest = url.substr(8);
  else if (startsWithNoCase(url, "http://")) rest = url.substr(7);
  else return W("må begynne med http:// eller https://");

  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return W("skal ikke ha brukernavn eller passord");
  // The station puts its own paths after the host; anything more than a lone trailing "/" would
  // be dropped without a word, and the operator would wonder why the path is not used.
  if (end != std::string_view::npos && rest.substr(end) != "/") {
    return W("skal ikke ha sti eller spørring");
  }
  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return W("har en ugyldig IPv6-adresse");
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return W("har en ugyldig IPv6-adresse");
      hasPort = true;
      port = after.substr(1);
    }
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    hasPort = true;
    port = authority.substr(colon + 1);
  }
  if (host.empty() || host == "[]") return W("mangler vertsnavn");
  if (hasPort) {
    bool digits = !port.empty() && port.size() <= 5;
    long number = 0;
    for (char c : port) {
      if (c < '0' || c > '9') digits = false;
      else number = number * 10 + (c - '0');
    }
    if (!digits || number < 1 || number > 65535) return W("må ha et portnummer fra 1 til 65535");
  }
  return {};
}

// What is wrong with the CA file, or "" when it holds at least one PEM certificate.
std::string caFileProblem(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return W("er en mappe, ikke en fil");
  if (!std::ifstream(path, std::ios::binary).good()) return W("kan ikke leses");
  BIO* bio = BIO_new_file(path.c_str(), "rb");
  if (bio == nullptr) {
    ERR_clear_error();
    return W("kan ikke leses");
  }
  X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  const bool found = certificate != nullptr;
  X509_free(certificate);
  BIO_free(bio);
  ERR_clear_error();
  return found ? std::string() : W("inneholder ikke noe PEM-sertifikat");
}

std::string folderProblem(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return W("finnes ikke");
  if (!std::filesystem::is_directory(path, ec)) return W("er ikke en mappe");
  return {};
}

}  // namespace

std::optional<int> runnerScreenNumber(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number > kMaxRunnerScreen) return std::nullopt;
  return number;
}

std::vector<ConfigProblem> checkConfiguration(const EnvironmentLookup& lookup) {
  std::vector<ConfigProblem> problems;
  for (const char* variable : kCheckedVariables) {
    const std::optional<std::string> value = lookup(variable);
    // An empty value counts as unset everywhere in the station.
    if (!value || value->empty()) continue;
    const std::string_view name = variable;
    std::string problem;
    if (name.ends_with("_URL")) problem = urlProblem(*value);
    else if (name == "BRIKKESJEKK_CA_FILE") problem = caFileProblem(*value);
    else if (name == "BRIKKESJEKK_RUNNER_SCREEN") {
      if (!runnerScreenNumber(*value)) problem = W("må være et skjermnummer fra 0 til 9 (1 er den andre skjermen)");
    }
    else problem = folderProblem(*value);
    if (problem.empty()) continue;
    // Cut in the value, so that the cause always shows.
    std::string shown = formats::utf8ToCp1252(*value);
    for (char& c : shown) {
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    const std::string head = std::string(variable) + "=\"";
    const std::string tail = "\" " + problem;
    const std::size_t room = kConfigLineLength - head.size() - tail.size();
    if (shown.size() > room) shown = shown.substr(0, room - 3) + "...";
    std::string line = head + shown + tail;
    problems.push_back({variable, std::move(line), {}, 0});
  }
  return problems;
}

std::optional<std::string> processEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace app
