// What a finished check showed, taken from the window, and the check log's line made from it.
#pragma once

#include <string>
#include <vector>

namespace app {

// Where a check's display became final.
enum class CheckStage {
  CheckDigitError,  // the number was rejected in the field; nothing else was shown
  EventGate,        // no event chosen: the verdict without an owner lookup
  OwnerLookup,      // after the owner lookup, or its failure
  Registration,     // after a registration and the lookup that follows it
  JournalFailure,   // the battery journal did not answer: the age verdict stands, no lookup ran
};

// The owner panel's colour as the operator sees it.
enum class OwnerPanelColour { Other, Yellow, Green, LightRed, Red };

// The verdict on screen when a check's display became final. Texts are the station's own
// (Windows-1252); a hidden control contributes nothing.
struct CheckSnapshot {
  CheckStage stage = CheckStage::OwnerLookup;
  std::string chip;        // as read or typed (without the check-digit error's suffix)
  std::string realNumber;  // the reader's real number, empty for a typed check
  std::string eventUid;
  std::string voltageText;  // the voltage banner shown, e.g. "For lav Spenning:250"
  bool lowVoltage = false;
  std::string ageText;      // the age banner shown
  std::string journalText;  // the battery journal banner shown
  bool okShown = false;
  std::string okText;  // the verdict text on the green panel, when shown
  bool ugyldigShown = false;
  std::string ugyldigText;
  // The owner panel: meaningful only for the stages with a lookup.
  bool ownerShown = false;
  OwnerPanelColour ownerColour = OwnerPanelColour::Other;
  bool localLookup = false;  // the participant table was asked, not the service
  bool ownerFound = false;   // the lookup's own finding (eierfunnet)
  std::string startnr, fornavn, etternavn, klubb;  // the owner panel's texts
  std::string registeredStartnr;  // the start number a registration sent, when it took
  // How a registration ended when it did not simply get an answer ("Venter på nett",
  // "Ikke registrert: ...", "Usikker", "Sendt fra utboksen ..."); it is the log's owner source.
  std::string registrationOutcome;
};

// How the owner was found, for the log: "Tjenesten", "Lokal liste", "Ikke funnet", the failure
// ("Ingen svar", with its cause when the panel names one), "Arrangement ikke valgt", or empty
// when no lookup ran.
std::string ownerSource(const CheckSnapshot& s);

// The check log's column titles (UTF-8).
const std::vector<std::string>& checkLogColumns();

// One log line's fields in UTF-8, in the order of checkLogColumns() after the first (the time,
// which the log puts in front).
std::vector<std::string> checkLogFields(const CheckSnapshot& s);

}  // namespace app
