// How the owner was found, as the check log records it, and CSV fields as the log writes them.
#include <gtest/gtest.h>

#include "app/CheckLog.h"
#include "app/CheckRecord.h"

namespace {

using app::CheckSnapshot;
using app::CheckStage;

TEST(CheckRecord, OwnerSourceFromThePanel) {
  struct Row {
    CheckStage stage;
    bool local;
    bool found;
    const char* startnr;
    const char* fornavn;
    const char* expected;
  };
  using enum CheckStage;
  const Row rows[] = {
      {OwnerLookup, false, true, "101", "Ola", "Tjenesten"},
      {OwnerLookup, true, true, "101", "Ola", "Lokal liste"},
      {Registration, false, true, "101", "Ola", "Tjenesten"},
      {OwnerLookup, false, false, "Ukjent", "Ukjent", "Ikke funnet"},
      {OwnerLookup, true, false, "Ukjent", "Ukjent", "Ikke funnet"},
      // An empty reply: the lookup's finding is from an earlier check and does not count.
      {OwnerLookup, false, true, "Ikke funnet", "Vent..", "Ikke funnet"},
      // No answer: the waiting texts stayed, or the panel names the failure.
      {OwnerLookup, false, true, "Sjekker eier..", "Vent..", "Ingen svar"},
      {OwnerLookup, false, false, "Ingen svar", "Tidsavbrudd", "Ingen svar: Tidsavbrudd"},
      {OwnerLookup, false, false, "Ingen svar", "", "Ingen svar"},
      {OwnerLookup, false, false, "", "Arrangement ikke  valgt", "Arrangement ikke valgt"},
      {EventGate, false, true, "101", "Ola", ""},
      {CheckDigitError, false, true, "101", "Ola", ""},
      // A check of a chip whose registration waits in the outbox, after a lookup that named
      // nobody or got no answer.
      {OwnerLookup, false, false, "103", "Lagret, ikke sendt enn\xE5", "Venter p\xE5 nett"},
  };
  for (const Row& row : rows) {
    CheckSnapshot s;
    s.stage = row.stage;
    s.localLookup = row.local;
    s.ownerFound = row.found;
    s.startnr = row.startnr;
    s.fornavn = row.fornavn;
    EXPECT_EQ(app::ownerSource(s), row.expected) << row.startnr << " / " << row.fornavn;
  }
}

// A registration that did not simply get an answer names its outcome, whatever the panel shows;
// only one that reached the service fills "Registrert startnr".
TEST(CheckRecord, ARegistrationsOutcomeIsItsOwnerSource) {
  CheckSnapshot s;
  s.stage = CheckStage::Registration;
  s.ownerFound = true;
  s.startnr = "Ikke registrert";
  s.fornavn = "Feil fra serveren: HTTP/1.1 500 Internal Server Error";
  s.registrationOutcome = s.startnr + ": " + s.fornavn;
  auto fields = app::checkLogFields(s);
  EXPECT_EQ(fields[8], "Ikke registrert: Feil fra serveren: HTTP/1.1 500 Internal Server Error");
  for (std::size_t i = 9; i < 14; ++i) EXPECT_EQ(fields[i], "") << app::checkLogColumns()[i + 1];

  s.registrationOutcome = "Sendt fra utboksen (lagret 2026-05-17T10:03:05+02:00)";
  s.registeredStartnr = "101";
  fields = app::checkLogFields(s);
  EXPECT_EQ(fields[8], "Sendt fra utboksen (lagret 2026-05-17T10:03:05+02:00)");
  EXPECT_EQ(fields[13], "101");
}

TEST(CheckRecord, OwnerColumnsOnlyForAFoundOwner) {
  CheckSnapshot s;
  s.stage = CheckStage::OwnerLookup;
  s.ownerFound = false;
  s.startnr = s.fornavn = s.etternavn = "Ukjent";
  s.klubb = "-";
  auto fields = app::checkLogFields(s);
  ASSERT_EQ(fields.size() + 1, app::checkLogColumns().size());
  for (std::size_t i = 9; i < 13; ++i) EXPECT_EQ(fields[i], "") << app::checkLogColumns()[i + 1];

  s.ownerFound = true;
  s.startnr = "12-Etappe: 3";
  s.fornavn = "\xC5se";  // Windows-1252 "Åse" becomes UTF-8 in the log
  fields = app::checkLogFields(s);
  EXPECT_EQ(fields[9], "12-Etappe: 3");
  EXPECT_EQ(fields[10], "\xC3\x85se");
}

TEST(CheckRecord, CsvFieldsQuoteOnlyWhatNeedsIt) {
  struct Row {
    const char* text;
    const char* expected;
  };
  const Row rows[] = {
      {"", ""},
      {"Ola Nordmann", "Ola Nordmann"},
      {"a;b", "\"a;b\""},
      {"Kari \"Kjapp\"", "\"Kari \"\"Kjapp\"\"\""},
      {"to\r\nlinjer", "\"to\r\nlinjer\""},
      {"en\nlinje", "\"en\nlinje\""},
      {"-", "-"},
      {"Ok ", "Ok "},
      // What a spreadsheet would run as a formula is kept as text.
      {"=1+1", "'=1+1"},
      {"+47", "'+47"},
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"=A;B", "\"'=A;B\""},
  };
  for (const Row& row : rows) EXPECT_EQ(app::csvField(row.text), row.expected) << row.text;
  EXPECT_EQ(app::csvLine({"a", "b;c", ""}), "a;\"b;c\";\r\n");
}

}  // namespace
