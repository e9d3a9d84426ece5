// The runner screen's rule: the operator's verdict strip in a word, the owner or the reasons
// beneath it.
#include "app/RunnerDisplay.h"

#include "app/CheckRules.h"
#include "formats/Cp1252.h"

namespace app {

namespace {

using formats::W;

bool lookupRan(const CheckSnapshot& s) {
  return s.stage == CheckStage::OwnerLookup || s.stage == CheckStage::Registration;
}

// The owner's start number and name, when the lookup found one that may be shown.
std::vector<std::string> ownerLines(const CheckSnapshot& s) {
  const std::string source = ownerSource(s);
  if (source != "Tjenesten" && source != "Lokal liste") return {};
  // A leg whose runners are not named leaves "Ukjent" on the panel: nothing to show the runner.
  if (s.startnr == "Ukjent" || s.startnr.find_first_not_of(' ') == std::string::npos) return {};
  std::string name = s.fornavn;
  if (!s.etternavn.empty()) name += (name.empty() ? "" : " ") + s.etternavn;
  std::vector<std::string> lines = {"Startnr: " + s.startnr};
  if (name.find_first_not_of(' ') != std::string::npos) lines.push_back(name);
  return lines;
}

// The service or the list knows no owner: only the secretariat can sort that out.
bool ownerUnknown(const CheckSnapshot& s) {
  return lookupRan(s) && s.ownerShown && ownerSource(s) == "Ikke funnet";
}

}  // namespace

ui::RunnerView runnerView(const CheckSnapshot& s, RunnerMoment moment) {
  const std::string unknownOwner = W("Ukjent brikke – gå til sekretariatet");
  ui::RunnerView v;

  // The journal is asked while the age strip says the chip is too old: that is no verdict yet,
  // and red now could turn green a moment later.
  if (moment == RunnerMoment::LookupUnderWay && s.journalText == "Sjekker batteribytte...") {
    v.tone = ui::RunnerTone::Checking;
    v.verdict = W("Sjekker…");
    return v;
  }

  if (s.stage == CheckStage::CheckDigitError) {
    v.tone = ui::RunnerTone::Invalid;
    v.verdict = "IKKE GYLDIG BRIKKE";
    v.lines = {"Sjekksifferfeil"};
  } else if (s.ugyldigShown) {
    v.tone = ui::RunnerTone::Invalid;
    v.verdict = "IKKE GYLDIG BRIKKE";
    if (s.ageText == "For gammel brikke") v.lines.push_back(s.ageText);
    if (s.journalText == "Ikke byttet batteri") v.lines.push_back(s.journalText);
    if (moment == RunnerMoment::Final && ownerUnknown(s)) v.lines.push_back(unknownOwner);
  } else if (s.okShown) {
    v.tone = ui::RunnerTone::Valid;
    v.verdict = isShortNumber(s.chip) ? W("OK – leiebrikke") : "OK";
    if (moment == RunnerMoment::Final) {
      v.lines = ownerLines(s);
      // A valid chip nobody carries (the service's reply was empty): the verdict strip is green,
      // the owner panel red.
      if (ownerUnknown(s)) v.lines.push_back(unknownOwner);
    }
  } else {
    return ui::waitingRunnerView();
  }
  if (s.lowVoltage) v.warning = "For lav spenning";
  if (moment == RunnerMoment::LookupUnderWay) v.status = W("Sjekker…");
  return v;
}

}  // namespace app
