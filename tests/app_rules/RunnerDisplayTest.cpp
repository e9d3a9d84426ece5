// What the runner screen shows for each snapshot of the operator's window, as a table.
#include <gtest/gtest.h>

#include "app/RunnerDisplay.h"
#include "formats/Cp1252.h"

namespace {

using app::CheckSnapshot;
using app::CheckStage;
using app::RunnerMoment;
using formats::W;
using ui::RunnerTone;

// A finished check with the owner found by the service.
CheckSnapshot ownerFound(std::string chip, std::string startnr, std::string fornavn, std::string etternavn) {
  // Every owner-found row expects exactly two lines, "Startnr: " plus startnr and then first and
  // last name joined by a space, so the fixed klubb "Testklubb" never reaches the runner's lines.
  CheckSnapshot s;
  s.stage = CheckStage::OwnerLookup;
  s.chip = std::move(chip);
  s.okShown = true;
  s.okText = "Ok";
  s.ownerShown = true;
  s.ownerColour = app::OwnerPanelColour::Green;
  s.ownerFound = true;
  s.startnr = std::move(startnr);
  s.fornavn = std::move(fornavn);
  s.etternavn = std::move(etternavn);
  s.klubb = "Testklubb";
  return s;
}

// Takes the snapshot by value, so the caller's copy stays owner-found; the red panel and three
// "Ukjent" fields are what mark the owner as unknown here.
CheckSnapshot ownerUnknown(CheckSnapshot s) {
  s.ownerFound = false;
  s.ownerColour = app::OwnerPanelColour::Red;
  s.startnr = s.fornavn = s.etternavn = "Ukjent";
  return s;
}

TEST(RunnerDisplay, EachVerdictOfTheOperatorsWindow) {
  struct Row {
    const char* name;
    CheckSnapshot snapshot;
    RunnerMoment moment;
    RunnerTone tone;
    std::string verdict;
    std::vector<std::string> lines;
    std::string warning;
    std::string status;
  };
  // Both texts go through W because the view's strings are compared in the form W produces.
  const std::string unknownOwner = W("Ukjent brikke – gå til sekretariatet");
  const std::string checking = W("Sjekker…");

  // The base snapshot that most others copy and change in one or two fields.
  CheckSnapshot valid = ownerFound("1234566", "101", "Kari", "Nordmann");
  // The view's warning is the fixed "For lav spenning", not voltageText: the reading "For lav
  // Spenning:250" differs in case and carries a number the runner never sees.
  CheckSnapshot lowVoltage = valid;
  lowVoltage.lowVoltage = true;
  lowVoltage.voltageText = "For lav Spenning:250";
  CheckSnapshot rental = ownerFound("1234", "102", "Ola", "Hansen");
  rental.okText = "Leiebrikke Ok";
  CheckSnapshot relay = ownerFound("4123501", "12-Etappe: 3", "Per", "Berg");
  // Too old, read with the voltage switch on: the green panel without its text, still a rental.
  CheckSnapshot oldRental = ownerFound("1234", "102", "Ola", "Hansen");
  // With okText empty, the row still expects the rental verdict, so the view does not take
  // rental-ness from this text alone.
  oldRental.okText = "";
  oldRental.ageText = "For gammel brikke";

  // An event-gate rejection with no owner fields: the expected lines are ageText, then journalText
  // when it is not empty.
  CheckSnapshot tooOld;
  tooOld.stage = CheckStage::EventGate;
  tooOld.chip = "4000006";
  tooOld.ageText = "For gammel brikke";
  tooOld.ugyldigShown = true;
  tooOld.ugyldigText = "Ikke Gyldig brikke";
  CheckSnapshot notReplaced = tooOld;
  notReplaced.journalText = "Ikke byttet batteri";
  // Under LookupUnderWay this journal question gives the Checking tone and "Sjekker…" as the
  // verdict, with no lines, rather than showing its own text.
  CheckSnapshot journalAsked = tooOld;
  journalAsked.journalText = "Sjekker batteribytte...";
  CheckSnapshot journalFailed = tooOld;
  // Only the stage changes; journalText stays empty, so the single expected line is the age text.
  journalFailed.stage = CheckStage::JournalFailure;

  CheckSnapshot unknown = ownerUnknown(valid);
  unknown.okShown = false;
  unknown.ugyldigShown = true;
  unknown.ugyldigText = "Ikke Gyldig brikke";
  // An empty reply from the service: "Ikke funnet" on red, the verdict strip left green.
  CheckSnapshot emptyReply = valid;
  emptyReply.ownerColour = app::OwnerPanelColour::Red;
  emptyReply.startnr = "Ikke funnet";
  emptyReply.fornavn = "Vent..";
  emptyReply.etternavn = ".";

  // Only the stage is set, with neither strip shown, yet the row expects Invalid with
  // "Sjekksifferfeil".
  CheckSnapshot checkDigit;
  checkDigit.stage = CheckStage::CheckDigitError;
  checkDigit.chip = "1234567";
  // The owner panel's waiting texts while the lookup runs.
  CheckSnapshot lookingUp = valid;
  lookingUp.startnr = "Sjekker eier..";
  lookingUp.fornavn = "Vent..";
  lookingUp.etternavn = ".";
  lookingUp.ownerColour = app::OwnerPanelColour::Yellow;
  // ownerFound is false but the panel keeps its green, and the row expects no lines at all, not
  // the unknown-owner message.
  CheckSnapshot noAnswer = valid;
  noAnswer.ownerFound = false;
  noAnswer.startnr = "Ingen svar";
  noAnswer.fornavn = "Tidsavbrudd";
  noAnswer.etternavn = "";
  // The leg whose runners are not named.
  CheckSnapshot unnamed = valid;
  // ownerFound stays true with a green panel, so "Ukjent" here hides the lines instead of raising
  // the unknown-owner message.
  unnamed.startnr = unnamed.fornavn = unnamed.etternavn = "Ukjent";
  // A default snapshot at the event gate: nothing shown, so the Waiting tone with the prompt to
  // lay the chip on the reader.
  CheckSnapshot nothingShown;
  nothingShown.stage = CheckStage::EventGate;

  using enum RunnerTone;
  const RunnerMoment F = RunnerMoment::Final;
  const RunnerMoment L = RunnerMoment::LookupUnderWay;
  const Row rows[] = {
      {"valid, owner found", valid, F, Valid, "OK", {"Startnr: 101", "Kari Nordmann"}, "", ""},
      {"valid, low voltage", lowVoltage, F, Valid, "OK", {"Startnr: 101", "Kari Nordmann"}, "For lav spenning", ""},
      {"rental", rental, F, Valid, W("OK – leiebrikke"), {"Startnr: 102", "Ola Hansen"}, "", ""},
      {"rental too old by its real number", oldRental, F, Valid, W("OK – leiebrikke"),
       {"Startnr: 102", "Ola Hansen"}, "", ""},
      {"relay leg", relay, F, Valid, "OK", {"Startnr: 12-Etappe: 3", "Per Berg"}, "", ""},
      {"too old, journal off", tooOld, F, Invalid, "IKKE GYLDIG BRIKKE", {"For gammel brikke"}, "", ""},
      {"too old, not replaced", notReplaced, F, Invalid, "IKKE GYLDIG BRIKKE",
       {"For gammel brikke", "Ikke byttet batteri"}, "", ""},
      {"journal failed", journalFailed, F, Invalid, "IKKE GYLDIG BRIKKE", {"For gammel brikke"}, "", ""},
      {"owner unknown", unknown, F, Invalid, "IKKE GYLDIG BRIKKE", {unknownOwner}, "", ""},
      {"empty reply", emptyReply, F, Valid, "OK", {unknownOwner}, "", ""},
      {"check digit", checkDigit, F, Invalid, "IKKE GYLDIG BRIKKE", {"Sjekksifferfeil"}, "", ""},
      {"owner lookup under way", lookingUp, L, Valid, "OK", {}, "", checking},
      {"owner lookup under way, low voltage", [&] { auto s = lookingUp; s.lowVoltage = true; return s; }(), L,
       Valid, "OK", {}, "For lav spenning", checking},
      {"journal under way", journalAsked, L, Checking, checking, {}, "", ""},
      {"no answer from the service", noAnswer, F, Valid, "OK", {}, "", ""},
      {"leg not named", unnamed, F, Valid, "OK", {}, "", ""},
      {"no verdict shown", nothingShown, F, Waiting, W("Legg brikken på leseren"), {}, "", ""},
  };
  for (const Row& r : rows) {
    // Names the row in any failure inside the loop.
    SCOPED_TRACE(r.name);
    // The view depends only on the snapshot and the moment, so each row is checked without
    // windows.
    const ui::RunnerView v = app::runnerView(r.snapshot, r.moment);
    EXPECT_EQ(v.tone, r.tone);
    EXPECT_EQ(v.verdict, r.verdict);
    EXPECT_EQ(v.lines, r.lines);
    EXPECT_EQ(v.warning, r.warning);
    EXPECT_EQ(v.status, r.status);
  }
}

}  // namespace
