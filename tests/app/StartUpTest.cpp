// The window as start-up leaves it when neither a reader nor the services can be reached.
#include <QPushButton>

#include "WindowFixture.h"

namespace {

class StartUp : public WindowFixture {};

TEST_F(StartUp, NoReaderAndNoEventListLeaveTheDesignedStateWithTheirTwoTexts) {
  EXPECT_EQ(w->objectName(), QStringLiteral("fBrenuReridavuzuv"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Brenu Vavava brikkesjekk 2024"));
  EXPECT_EQ(f().lbusb->caption(), "Ikke tilkoblet");
  EXPECT_EQ(f().cbeventuid->caption(), "Ikke kontakt med server");
  EXPECT_TRUE(f().LMDButton1->isVisible());
  EXPECT_FALSE(f().pnUsbok->isVisible());
  EXPECT_EQ(f().Edit1->caption(), "0");
  EXPECT_EQ(f().Edit2->caption(), "4053005");
  EXPECT_FALSE(w->Timer1.enabled());
  EXPECT_FALSE(w->Timer2.enabled());
  EXPECT_EQ(w->Timer1.interval(), 10000);
  EXPECT_EQ(w->Timer2.interval(), 1000);
  EXPECT_FALSE(f().Gauge1->isVisible());
  EXPECT_EQ(f().Gauge1->maxValue(), 10);
  EXPECT_TRUE(f().NLDOnOffSwitch1->Off());
  EXPECT_TRUE(f().onofflokal->Off());
  EXPECT_FALSE(f().NLDOnOffEmit->Off());
  EXPECT_TRUE(w->ektebrikkenr.empty());

  // Without the event list a check still judges the check digit and the age, but asks nobody.
  w->Edit1Enter();
  checkWith("1234566");
  EXPECT_TRUE(f().pnOk->isVisible());
  EXPECT_FALSE(f().pnEier->isVisible());
  EXPECT_FALSE(timersRunning());
}

TEST_F(StartUp, EnterInTheFieldIsSwallowedAndOtherKeysPassUnfiltered) {
  f().Edit1->setFocus();
  QTRY_VERIFY(f().Edit1->hasFocus());
  f().Edit1->setCaption("");
  QTest::keyClicks(f().Edit1, "12ab");
  EXPECT_EQ(f().Edit1->caption(), "12ab");
  QTest::keyClick(f().Edit1, Qt::Key_Backspace);
  QTest::keyClick(f().Edit1, Qt::Key_Backspace);
  QTest::keyClick(f().Edit1, Qt::Key_Return);
  QTest::keyClick(f().Edit1, Qt::Key_Enter);
  EXPECT_EQ(f().Edit1->caption(), "12");
  EXPECT_TRUE(f().pnOk->isVisible());  // the check ran: a short number
}

}  // namespace
