// The unknown-chip entry as the operator meets it: it stays while a start number is typed, the
// focus never lands in the event box when a focused control goes, and the voltage of the chip
// being checked stays beside it.
#include <QElapsedTimer>
#include <algorithm>

#include "OperatorWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"

namespace operatortest {
namespace {

using servicesim::SimHost;

class RegistrationEntry : public OperatorWindow {};

TEST_F(RegistrationEntry, StaysWhileTheStartNumberIsTypedPastTheResetTime) {
  // The station's ten-second reset and one-second bar, scaled down ten times: 1.5 s here is
  // 15 s at the counter.
  w->Timer1.setInterval(1000);
  w->Timer2.setInterval(100);
  QElapsedTimer sinceCheck;
  sinceCheck.start();
  typeChip("4123477");
  ASSERT_TRUE(entryShown());
  ASSERT_EQ(keyboardTarget(), f().edukjent);
  EXPECT_FALSE(w->Timer1.enabled());
  EXPECT_TRUE(w->Timer2.enabled());
  EXPECT_TRUE(f().Gauge1->isVisible());

  typeKeys("10");
  QTRY_VERIFY_WITH_TIMEOUT(!f().Gauge1->isVisible(), 5000);
  QTest::qWait(int(std::max<qint64>(0, 1500 - sinceCheck.elapsed())));
  typeKeys("2");
  // Nothing was cleared under the operator's hands; only the bar ran down and went.
  EXPECT_TRUE(entryShown());
  EXPECT_EQ(f().edukjent->caption(), "102");
  EXPECT_EQ(f().Edit1->caption(), "4123477");
  EXPECT_EQ(f().lbStartnr->caption(), "Ukjent");
  EXPECT_EQ(f().pnEier->color(), kRed);
  EXPECT_TRUE(f().pnUgyldig->isVisible());
  EXPECT_FALSE(f().Gauge1->isVisible());
  support::saveScreenshot(w.get(), "unknown-chip-entry-after-reset-time");

  // The next check ends the display as usual, and a found owner gets its timed reset again.
  ASSERT_TRUE(readChip("4123451"));
  EXPECT_FALSE(entryShown());
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  EXPECT_TRUE(w->Timer1.enabled());
  QTRY_COMPARE_WITH_TIMEOUT(f().Edit1->caption(), std::string(), 3000);
}

TEST_F(RegistrationEntry, AChipReadWhileTypingLeavesNoFocusForTheEventBox) {
  typeChip("4123477");
  ASSERT_EQ(keyboardTarget(), f().edukjent);
  typeKeys("10");
  // A runner puts a chip with an owner on the reader meanwhile: the check hides the entry that
  // held the focus.
  ASSERT_TRUE(readChip("4123451"));
  EXPECT_FALSE(entryShown());
  EXPECT_EQ(keyboardTarget(), nullptr);
  // The operator goes on typing: the digits go nowhere, and the chosen event stays.
  typeKeys("1");
  EXPECT_EQ(f().cbeventuid->caption(), formats::W("4711-Testløp Ørsta IL"));
  EXPECT_EQ(f().edArruid->caption(), "4711");
  services->clearRequests();
  ASSERT_TRUE(readChip("4123451"));
  ASSERT_EQ(services->requests(SimHost::Service).size(), 1u);
  EXPECT_EQ(services->requests(SimHost::Service)[0].target, "/getTagOwner?eventUID=4711&bib=4123451");
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  // Tab gives a control the focus again.
  pressKey(Qt::Key_Tab);
  EXPECT_NE(keyboardTarget(), nullptr);
}

TEST_F(RegistrationEntry, ARegistrationWithEnterLeavesNoFocusForTheEventBox) {
  w->brukernavn = "ola";
  w->passord = "hemmelig";
  typeChip("4123477");
  ASSERT_EQ(keyboardTarget(), f().edukjent);
  f().edukjent->selectAll();
  typeKeys("102");
  pressKey(Qt::Key_Return);
  // Registered: the entry has gone and the new lookup names the runner.
  EXPECT_FALSE(entryShown());
  EXPECT_EQ(f().lbStartnr->caption(), "102");
  EXPECT_EQ(keyboardTarget(), nullptr);
  typeKeys("4123");
  EXPECT_EQ(f().edArruid->caption(), "4711");
  EXPECT_EQ(f().cbeventuid->caption(), formats::W("4711-Testløp Ørsta IL"));

  // The same at the timed reset, had it run while the entry held the focus.
  typeChip("4123485");
  ASSERT_EQ(keyboardTarget(), f().edukjent);
  emit w->Timer1.tick();
  EXPECT_FALSE(entryShown());
  EXPECT_EQ(keyboardTarget(), nullptr);
}

TEST_F(RegistrationEntry, TheLowVoltageOfTheChipBeingCheckedStays) {
  // Battery voltage on, with a click on the switch's thumb.
  QTest::mouseClick(f().NLDOnOffSwitch1, Qt::LeftButton, {}, f().NLDOnOffSwitch1->thumbRect().center());
  ASSERT_FALSE(f().NLDOnOffSwitch1->Off());
  // The operator's last act was in the chip number field; then the chip is read.
  click(f().Edit1);
  ASSERT_EQ(keyboardTarget(), f().Edit1);
  ASSERT_TRUE(readChip("4123477", 262));
  ASSERT_TRUE(entryShown());
  EXPECT_EQ(keyboardTarget(), f().edukjent);  // the lookup moved the focus out of the field
  EXPECT_TRUE(f().btBatteri_er_Ikke_ok->isVisible());
  EXPECT_EQ(f().btBatteri_er_Ikke_ok->caption(), "For lav Spenning:262");
  support::saveScreenshot(w.get(), "unknown-chip-low-voltage");

  // The next reading replaces it.
  ASSERT_TRUE(readChip("4123451", 301));
  EXPECT_FALSE(f().btBatteri_er_Ikke_ok->isVisible());
  EXPECT_EQ(f().btBatteri_er_ok->caption(), "Spenning:301");
  // And a manual check still starts without a voltage left from a reading.
  click(f().Edit1);
  click(f().Button1);
  EXPECT_FALSE(f().btBatteri_er_ok->isVisible());
  EXPECT_FALSE(f().btBatteri_er_Ikke_ok->isVisible());
}

}  // namespace
}  // namespace operatortest
