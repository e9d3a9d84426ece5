// The check log's columns and the rule for how the owner was found.
#include "app/CheckRecord.h"

#include "formats/Cp1252.h"

namespace app {

namespace {

// The texts the owner panel is left with when a lookup did not get an answer: the waiting texts,
// or the failure the panel names.
constexpr const char* kWaitingStartnr = "Sjekker eier..";
constexpr const char* kNoAnswer = "Ingen svar";
// What the panel shows when no event was ever chosen (two blanks, as the operators know it).
constexpr const char* kNoEvent = "Arrangement ikke  valgt";
// A check of a chip whose registration waits in the outbox (Windows-1252: "Lagret, ikke sendt ennå").
constexpr const char* kQueued = "Lagret, ikke sendt enn\xE5";
constexpr const char* kWaitingForNetwork = "Venter p\xE5 nett";

bool lookupRan(const CheckSnapshot& s) {
  return s.stage == CheckStage::OwnerLookup || s.stage == CheckStage::Registration;
}

// The number of a voltage banner such as "Spenning:300".
std::string voltageNumber(const std::string& text) {
  const std::size_t colon = text.rfind(':');
  return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

}  // namespace

std::string ownerSource(const CheckSnapshot& s) {
  if (!s.registrationOutcome.empty()) return s.registrationOutcome;
  if (!lookupRan(s)) return {};
  // A chip whose registration waits in the outbox shows its queued start number.
  if (!s.ownerFound && s.fornavn == kQueued) return kWaitingForNetwork;
  if (s.startnr.empty() && s.fornavn == kNoEvent) return "Arrangement ikke valgt";
  if (s.startnr == kWaitingStartnr) return kNoAnswer;
  if (s.startnr == kNoAnswer) return s.fornavn.empty() ? kNoAnswer : std::string(kNoAnswer) + ": " + s.fornavn;
  if (s.startnr == "Ikke funnet" || !s.ownerFound) return "Ikke funnet";
  return s.localLookup ? "Lokal liste" : "Tjenesten";
}

const std::vector<std::string>& checkLogColumns() {
  static const std::vector<std::string> columns = {
      "Tidspunkt", "Arrangement", "Brikke",   "Ektebrikkenr", "Spenning",  "Alder",     "Batteribytte",
      "Resultat",  "Gyldig",      "Eier funnet", "Startnr",   "Fornavn",   "Etternavn", "Klubb",
      "Registrert startnr"};
  return columns;
}

std::vector<std::string> checkLogFields(const CheckSnapshot& s) {
  // The verdict strip: the verdict panel, then the voltage banner below it.
  std::string result;
  auto add = [&result](const std::string& text) {
    if (text.empty()) return;
    if (!result.empty()) result += " / ";
    result += text;
  };
  if (s.stage == CheckStage::CheckDigitError) add("Sjekksifferfeil");
  if (s.ugyldigShown) {
    add(s.ugyldigText);
  } else if (s.okShown) {
    add(s.okText);
  }
  add(s.voltageText);

  std::string valid;
  if (s.stage == CheckStage::CheckDigitError || s.ugyldigShown) {
    valid = "Ugyldig";
  } else if (s.okShown) {
    valid = "Gyldig";
  }

  // The journal's banner is gone once its request failed; the log says why there is no answer.
  const std::string journal = s.stage == CheckStage::JournalFailure ? std::string(kNoAnswer) : s.journalText;

  // Owner texts only for an owner the lookup found; a failure or "Ukjent" is said by the source.
  const std::string source = ownerSource(s);
  const bool found = source == "Tjenesten" || source == "Lokal liste";
  // A label left blank by the waiting state holds no owner data.
  auto owner = [found](const std::string& text) {
    return found && text.find_first_not_of(' ') != std::string::npos ? text : std::string();
  };

  const std::vector<std::string> station = {
      s.eventUid,   s.chip,   s.realNumber,        voltageNumber(s.voltageText), s.ageText,
      journal,    result,  valid,               source,
      owner(s.startnr), owner(s.fornavn), owner(s.etternavn), owner(s.klubb), s.registeredStartnr};
  std::vector<std::string> fields;
  fields.reserve(station.size());
  for (const std::string& text : station) fields.push_back(formats::cp1252ToUtf8(text));
  return fields;
}

}  // namespace app
