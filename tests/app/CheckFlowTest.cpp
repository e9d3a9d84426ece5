// The check on the real window: every verdict path, the local check, the event gate, timers.
#include <QElapsedTimer>
#include <QPushButton>

#include "WindowFixture.h"
#include "app/CheckRules.h"
#include "support/Screenshot.h"

namespace {

const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLightRed(0xFF, 0x80, 0x80);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// 4000006 carries a valid check digit and lies in the too-old range of the designed limit.
constexpr const char* kTooOldValid = "4000006";

class CheckFlow : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    chooseEvent();
    setSwitch(f().onofflokal, true);
    setSwitch(f().NLDOnOffEmit, false);  // no journal in these tests
    w->mem.open();
    w->mem.append("101", "Kari", "Nordmann", "1234566", "");
    w->mem.append("102", "Ola", "Hansen", "1234", "");
    w->mem.append("103", "Per", "Berg", kTooOldValid, "");
    w->mem.append("104", "Rental", "Runner", "12345", "");
  }

  struct Seen {
    bool tooOld, underFive, replaced, notReplaced, checking;
    bool ok, ugyldig, verdictVisible;
    std::string verdictText;
    QColor owner;
  };
  Seen seen() const {
    return {f().btBrikken_er_for_gammel->isVisible(), f().bt_brikke_alder_ok->isVisible(),
            f().btBatteri_er_bytett->isVisible(),     f().bt_batteri_er_ikke_byttet->isVisible(),
            f().bt_sjekkerbatteribytte->isVisible(),  f().pnOk->isVisible(),
            f().pnUgyldig->isVisible(),               f().lbLbrikkenerok->isVisible(),
            f().lbLbrikkenerok->caption(),            f().pnEier->color()};
  }
};

TEST_F(CheckFlow, VerdictsWhenTheOwnerIsFoundInTheParticipantTable) {
  struct Row {
    const char* name;
    const char* field;
    const char* realNumber;
    bool voltageSwitchOn;
    bool tooOld, underFive, ok, ugyldig, verdictVisible;
    const char* verdictText;
    QColor owner;
  };
  const Row rows[] = {
      {"short number, voltage switch off", "1234", "", false,
       false, false, true, false, true, "Leiebrikke Ok", kGreen},
      {"age test passed", "1234566", "", false,
       false, true, true, false, true, "Ok", kGreen},
      {"too old, journal off, not a short number", kTooOldValid, "", false,
       true, false, false, true, false, "Ok", kLightRed},
      {"too old, journal off, short number aged by its real number", "1234", kTooOldValid, true,
       true, false, true, false, false, "Leiebrikke Ok", kGreen},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    setSwitch(f().NLDOnOffSwitch1, r.voltageSwitchOn);
    checkWith(r.field, r.realNumber);
    const Seen s = seen();
    EXPECT_EQ(s.tooOld, r.tooOld);
    EXPECT_EQ(s.underFive, r.underFive);
    EXPECT_FALSE(s.replaced);
    EXPECT_FALSE(s.notReplaced);
    EXPECT_FALSE(s.checking);
    EXPECT_EQ(s.ok, r.ok);
    EXPECT_EQ(s.ugyldig, r.ugyldig);
    EXPECT_EQ(s.verdictVisible, r.verdictVisible);
    EXPECT_EQ(s.verdictText, r.verdictText);
    EXPECT_EQ(s.owner, r.owner);
    EXPECT_TRUE(f().pnEier->isVisible());
    EXPECT_TRUE(w->eierfunnet);
    EXPECT_TRUE(w->Timer1.enabled());
    EXPECT_TRUE(w->Timer2.enabled());
  }
}

TEST_F(CheckFlow, FoundOwnerTextsAndTheClubLineLeftBlank) {
  typeAndEnter("1234566");
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  EXPECT_EQ(f().lbfornavn->caption(), "Kari");
  EXPECT_EQ(f().lbetternavn->caption(), "Nordmann");
  EXPECT_EQ(f().lbklubbnavn->caption(), " ");
  EXPECT_EQ(f().Edit1->caption(), "1234566");  // Enter inserted nothing
}

TEST_F(CheckFlow, UnknownChipShowsUkjentOnRedWithoutRegistration) {
  typeAndEnter("7654320");  // valid check digit, not in the table
  ASSERT_FALSE(app::hasCheckDigitError("7654320"));
  EXPECT_FALSE(w->eierfunnet);
  EXPECT_EQ(f().lbStartnr->caption(), "Ukjent");
  EXPECT_EQ(f().lbfornavn->caption(), "Ukjent");
  EXPECT_EQ(f().lbetternavn->caption(), "Ukjent");
  EXPECT_TRUE(f().pnEier->isVisible());
  EXPECT_EQ(f().pnEier->color(), kRed);
  EXPECT_TRUE(f().pnUgyldig->isVisible());
  EXPECT_FALSE(f().pnOk->isVisible());
  EXPECT_TRUE(f().bt_brikke_alder_ok->isVisible());  // the age strip keeps what the test showed
  EXPECT_FALSE(f().lbukjent->isVisible());
  EXPECT_FALSE(f().edukjent->isVisible());
  EXPECT_FALSE(f().btukjent->isVisible());
}

TEST_F(CheckFlow, OpenButEmptyTableMakesEveryChipUnknown) {
  w->mem.open();
  typeAndEnter("1234566");
  EXPECT_EQ(f().lbStartnr->caption(), "Ukjent");
  EXPECT_EQ(f().pnEier->color(), kRed);
  EXPECT_TRUE(f().pnUgyldig->isVisible());
}

TEST_F(CheckFlow, CheckDigitErrorMarksOnlyTheFieldAndASecondEnterKeepsIt) {
  typeAndEnter("1234567");
  auto onlyTheFieldIsMarked = [&] {
    EXPECT_EQ(f().Edit1->caption(), "1234567 Sjekksifferfeil");
    EXPECT_EQ(f().Edit1->color(), kRed);
    EXPECT_FALSE(f().pnOk->isVisible());
    EXPECT_FALSE(f().pnUgyldig->isVisible());
    EXPECT_FALSE(f().pnEier->isVisible());
    EXPECT_FALSE(f().bt_brikke_alder_ok->isVisible());
    EXPECT_FALSE(f().lbLbrikkenerok->isVisible());
    EXPECT_FALSE(timersRunning());
  };
  onlyTheFieldIsMarked();
  // The number stays in view: the field shows the start of its text, not the mark's end.
  EXPECT_EQ(f().Edit1->cursorPosition(), 0);
  EXPECT_LT(f().Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRectF().left(), 10);
  support::saveScreenshot(w.get(), "check-digit-error-field");

  // Enter again without editing: the marked text is no chip number, so it is rejected in the
  // same way (it used to convert to 0 and pass as valid), and the mark is not added twice.
  QTest::keyClick(f().Edit1, Qt::Key_Return);
  onlyTheFieldIsMarked();

  w->Edit1Enter();
  EXPECT_NE(f().Edit1->color(), kRed);
}

TEST_F(CheckFlow, TextsThatAreNoNumberNeverPass) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"abcdefg", "abcdefg Sjekksifferfeil"},  // seven letters used to pass as 0
      {"abc", "abc Sjekksifferfeil"},          // short, but no rental chip
      {"-123456", "-123456 Sjekksifferfeil"},
      {"12 345", "12 345 Sjekksifferfeil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typeAndEnter(c.typed);
    EXPECT_EQ(f().Edit1->caption(), c.shown);
    EXPECT_EQ(f().Edit1->color(), kRed);
    EXPECT_FALSE(f().pnOk->isVisible());
    EXPECT_FALSE(f().pnEier->isVisible());
    EXPECT_FALSE(timersRunning());
  }
  // Blanks around the digits still make a number: checked and looked up as typed.
  typeAndEnter(" 1234566");
  EXPECT_EQ(f().Edit1->caption(), " 1234566");
  EXPECT_TRUE(f().bt_brikke_alder_ok->isVisible());
  EXPECT_TRUE(f().pnEier->isVisible());
  EXPECT_TRUE(timersRunning());
}

TEST_F(CheckFlow, EventGateStopsBeforeTheLookupAndStartsNoTimer) {
  for (const char* gate : {"Velg arrangement", "Ikke kontakt med server"}) {
    SCOPED_TRACE(gate);
    f().pnEier->hide();
    f().cbeventuid->setCaption(gate);
    typeAndEnter("1234566");
    EXPECT_TRUE(f().pnOk->isVisible());
    EXPECT_TRUE(f().bt_brikke_alder_ok->isVisible());
    EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok ");  // a typed check: trailing blank, nothing more
    EXPECT_FALSE(f().pnEier->isVisible());
    EXPECT_FALSE(timersRunning());
  }
  // The comparison is exact: another spelling counts as a chosen event.
  f().cbeventuid->setCaption("velg arrangement");
  typeAndEnter("1234566");
  EXPECT_TRUE(f().pnEier->isVisible());
  EXPECT_TRUE(timersRunning());
}

TEST_F(CheckFlow, RealNumberAgesTheChipButTheFieldFindsTheOwner) {
  checkWith("1234566", kTooOldValid);
  EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
  EXPECT_EQ(f().lbStartnr->caption(), "101");  // looked up by the field, not the real number
  EXPECT_EQ(f().pnEier->color(), kLightRed);
  EXPECT_TRUE(f().pnUgyldig->isVisible());

  // Typing over the field and clicking the button keeps the reading's real number...
  w->ektebrikkenr = kTooOldValid;
  f().Edit1->setCaption("1234566");
  QTest::mouseClick(f().Button1, Qt::LeftButton);
  EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
  // ...while Enter clears it first.
  w->ektebrikkenr = kTooOldValid;
  QTest::keyClick(f().Edit1, Qt::Key_Return);
  EXPECT_TRUE(w->ektebrikkenr.empty());
  EXPECT_FALSE(f().btBrikken_er_for_gammel->isVisible());
  EXPECT_TRUE(f().bt_brikke_alder_ok->isVisible());
  EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok");
}

TEST_F(CheckFlow, AReadingShowsItsRealNumberInTheVerdictUntilTheOwnerRuleReplacesIt) {
  f().cbeventuid->setCaption("Velg arrangement");
  checkWith("1234566", "1234566");
  EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok 1234566");
}

TEST_F(CheckFlow, Chip1OfALaterRecordWinsOverChip2OfAnEarlierOne) {
  w->mem.open();
  w->mem.append("1", "Earlier", "Chip2", "", "1234566");
  w->mem.append("2", "Later", "Chip1", "1234566", "");
  typeAndEnter("1234566");
  EXPECT_EQ(f().lbStartnr->caption(), "2");
  // A chip only listed as chip2 is still found.
  w->mem.append("3", "Only", "Second", "", "7654320");
  typeAndEnter("7654320");
  EXPECT_EQ(f().lbStartnr->caption(), "3");
}

TEST_F(CheckFlow, KeysLongerThanTenCharactersNeverMatch) {
  w->mem.append("9", "Long", "Chip", "12345678901", "");
  typeAndEnter("12345678901");
  EXPECT_EQ(f().lbStartnr->caption(), "Ukjent");
  typeAndEnter("1234567890");
  EXPECT_EQ(f().lbStartnr->caption(), "9");
}

TEST_F(CheckFlow, ShortAndEmptyTextsTakeTheRentalFastPath) {
  for (const char* text : {"0", "", "1234"}) {
    SCOPED_TRACE(text);
    f().cbeventuid->setCaption("Velg arrangement");
    checkWith(text);
    EXPECT_TRUE(f().pnOk->isVisible());
    EXPECT_TRUE(f().lbLbrikkenerok->isVisible());
    EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok Leiebrikke");
    EXPECT_FALSE(f().bt_brikke_alder_ok->isVisible());
  }
}

TEST_F(CheckFlow, AgeLimitComesFromTheHiddenFieldAtEachCheck) {
  f().cbeventuid->setCaption("Velg arrangement");
  struct Case {
    const char* limit;
    const char* real;
    bool tooOld;
  };
  const Case cases[] = {
      {"4053005", "4053004", true},  {"4053005", "4053005", false}, {"4053005", "3000000", false},
      {"4053005", "3000001", true},  {"4053005", "200000", false},  {"4053005", "200001", true},
      {"4053005", "245999", true},   {"4053005", "246000", false},  {"4053005", "500000", false},
      {"4053005", "500001", true},   {"4053005", "507999", true},   {"4053005", "508000", false},
      {"abc", "4053004", false},     {"abc", "3000001", false},     {"abc", "200001", true},
      {"abc", "500001", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.limit) + " " + c.real);
    f().Edit2->setCaption(c.limit);
    checkWith("12345", c.real);  // five characters: never a check-digit test, never rental
    EXPECT_EQ(f().btBrikken_er_for_gammel->isVisible(), c.tooOld);
    EXPECT_EQ(f().bt_brikke_alder_ok->isVisible(), !c.tooOld);
    EXPECT_EQ(f().pnUgyldig->isVisible(), c.tooOld);
  }
}

TEST_F(CheckFlow, ClosedTableErrorLeavesTheWaitingTextsAndStartsNoTimer) {
  w->mem.close();
  f().Edit1->setCaption("1234566");
  try {
    w->Button1Click();
    FAIL() << "a local check before any download must raise";
  } catch (const app::ETableError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(formats::W("Ingen startliste er lastet ned"), 0), 0u)
        << e.what();
  }
  EXPECT_EQ(f().lbStartnr->caption(), "Sjekker eier..");
  EXPECT_EQ(f().lbfornavn->caption(), "Vent..");
  EXPECT_EQ(f().pnEier->color(), kYellow);
  EXPECT_FALSE(timersRunning());
}

// --- The timers that close a check ---------------------------------------------------------------

TEST_F(CheckFlow, TimedResetClearsTheDisplayAndTheField) {
  typeAndEnter("1234566");
  ASSERT_TRUE(w->Timer1.enabled());
  f().bt_sjekkerbatteribytte->show();  // as a failed journal request of a later check leaves it
  emit w->Timer1.tick();
  EXPECT_FALSE(w->Timer1.enabled());
  for (auto* b : {f().bt_brikke_alder_ok, f().btBatteri_er_Ikke_ok, f().bt_batteri_er_ikke_byttet,
                  f().btBrikken_er_for_gammel, f().btBatteri_er_bytett, f().btBatteri_er_ok,
                  f().bt_sjekkerbatteribytte}) {
    EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
  }
  EXPECT_FALSE(f().pnOk->isVisible());
  EXPECT_FALSE(f().pnUgyldig->isVisible());
  EXPECT_TRUE(f().pnEier->isVisible());
  EXPECT_EQ(f().pnEier->color(), kMoneyGreen);
  EXPECT_EQ(f().lbStartnr->caption(), formats::W("Legg på ny brikke"));
  EXPECT_EQ(f().lbfornavn->caption(), "");
  EXPECT_EQ(f().lbetternavn->caption(), "");
  EXPECT_EQ(f().lbklubbnavn->caption(), "");
  EXPECT_EQ(f().Edit1->caption(), "");
}

TEST_F(CheckFlow, CountdownBarRunsFromTenToZeroThenHides) {
  typeAndEnter("1234566");
  EXPECT_TRUE(f().Gauge1->isVisible());
  EXPECT_EQ(f().Gauge1->progress(), 10);
  for (int expected = 9; expected >= 1; --expected) {
    emit w->Timer2.tick();
    EXPECT_EQ(f().Gauge1->progress(), expected);
    EXPECT_TRUE(f().Gauge1->isVisible());
  }
  emit w->Timer2.tick();
  EXPECT_EQ(f().Gauge1->progress(), 0);
  EXPECT_FALSE(f().Gauge1->isVisible());
  EXPECT_FALSE(w->Timer2.enabled());
}

TEST_F(CheckFlow, ASecondCheckDoesNotRestartTheResetButRestartsTheBar) {
  typeAndEnter("1234566");
  const int periods = w->Timer1.periodsStarted();
  for (int i = 0; i < 4; ++i) emit w->Timer2.tick();
  ASSERT_EQ(f().Gauge1->progress(), 6);
  typeAndEnter("1234566");
  EXPECT_EQ(w->Timer1.periodsStarted(), periods);  // the running period goes on
  EXPECT_EQ(f().Gauge1->progress(), 10);

  // And for real: the reset falls due on the first check's schedule. At least 800 ms of a 2000 ms
  // period have passed at the second check, so at most about 1200 ms are left; a restarted period would leave 1900 or more. A machine so slow that the
  // whole period ran out before the second check proves nothing either way.
  constexpr int kPeriod = 2000;
  w->Timer1.setEnabled(false);
  w->Timer1.setInterval(kPeriod);
  int resets = 0;
  const auto counter =
      QObject::connect(&w->Timer1, &app::StationTimer::tick, w.get(), [&resets] { ++resets; });
  typeAndEnter("1234566");
  QTest::qWait(800);
  typeAndEnter("1234566");
  const int left = w->Timer1.remainingTime();
  if (resets != 0) {
    QObject::disconnect(counter);
    GTEST_SKIP() << "the machine stalled past the whole period; nothing to tell";
  }
  EXPECT_GE(left, 0);
  EXPECT_LE(left, kPeriod - 500);
  QTRY_COMPARE_WITH_TIMEOUT(f().Edit1->caption(), std::string(), 5000);
  EXPECT_EQ(resets, 1);
  QObject::disconnect(counter);
}

TEST_F(CheckFlow, TheTimedResetNeverComesEarly) {
  EXPECT_EQ(w->Timer1.timerType(), Qt::PreciseTimer);
  EXPECT_EQ(w->Timer2.timerType(), Qt::PreciseTimer);
  // The reset of a check typed in the field falls due no sooner than its interval after the
  // check (a coarse timer may fire 5 % early).
  constexpr int kPeriod = 1000;
  w->Timer1.setInterval(kPeriod);
  QElapsedTimer sinceCheck;
  qint64 resetAt = -1;
  const auto stamp = QObject::connect(&w->Timer1, &app::StationTimer::tick, w.get(),
                                      [&] { resetAt = sinceCheck.elapsed(); });
  f().Edit1->setFocus();
  QTest::qWait(0);
  f().Edit1->setCaption("");
  QTest::keyClicks(f().Edit1, "1234566");
  sinceCheck.start();
  QTest::keyClick(f().Edit1, Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(resetAt >= 0, 5000);
  EXPECT_GE(resetAt, kPeriod);
  EXPECT_EQ(f().Edit1->caption(), "");
  QObject::disconnect(stamp);
}

TEST_F(CheckFlow, EnteringTheRegistrationFieldStopsOnlyTheReset) {
  typeAndEnter("1234566");
  f().edukjent->show();
  f().edukjent->setFocus();
  QTRY_VERIFY(!w->Timer1.enabled());
  EXPECT_TRUE(w->Timer2.enabled());
  for (int i = 0; i < 10; ++i) emit w->Timer2.tick();
  EXPECT_FALSE(f().Gauge1->isVisible());
  EXPECT_TRUE(f().pnOk->isVisible());  // the verdict stays
}

TEST_F(CheckFlow, EnteringTheFieldHidesOnlyTheOwnerPanelAndRegistration) {
  typeAndEnter("1234566");
  f().Button1->setFocus();
  QTRY_VERIFY(!f().Edit1->hasFocus());
  f().lbukjent->show();
  f().edukjent->show();
  f().btukjent->show();
  w->ektebrikkenr = "1234566";
  f().Edit1->setFocus();
  QTRY_VERIFY(!f().pnEier->isVisible());
  EXPECT_FALSE(f().lbukjent->isVisible());
  EXPECT_FALSE(f().edukjent->isVisible());
  EXPECT_FALSE(f().btukjent->isVisible());
  EXPECT_TRUE(w->ektebrikkenr.empty());
  EXPECT_TRUE(f().pnOk->isVisible());
  EXPECT_TRUE(f().bt_brikke_alder_ok->isVisible());
}

TEST_F(CheckFlow, LeavingTheFieldHidesTheVoltageBanners) {
  f().btBatteri_er_ok->show();
  f().btBatteri_er_Ikke_ok->show();
  f().Edit1->setFocus();
  QTRY_VERIFY(f().Edit1->hasFocus());
  f().Button1->setFocus();
  QTRY_VERIFY(!f().btBatteri_er_ok->isVisible());
  EXPECT_FALSE(f().btBatteri_er_Ikke_ok->isVisible());
}

}  // namespace

namespace {

// Saves the window as the operator sees it after a few typical checks, for a person to look at.
TEST_F(CheckFlow, ScreenshotsOfTypicalVerdicts) {
  struct Shot {
    const char* file;
    const char* field;
    const char* real;
  };
  const Shot shots[] = {{"check-owner-found", "1234566", ""},
                        {"check-too-old", kTooOldValid, ""},
                        {"check-unknown", "7654320", ""},
                        {"check-rental", "1234", ""}};
  for (const auto& s : shots) {
    checkWith(s.field, s.real);
    QTest::qWait(0);
    EXPECT_EQ(w->grab().size(), QSize(1008, 623));
    support::saveScreenshot(w.get(), s.file);
  }
  typeAndEnter("1234567");
  support::saveScreenshot(w.get(), "check-digit-error");
}

}  // namespace
