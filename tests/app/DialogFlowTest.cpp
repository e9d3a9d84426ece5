// Handlers that open dialogs: the highest-approved-number prompt and errors reaching the error box.
#include <QApplication>
#include <QPushButton>

#include "WindowFixture.h"
#include "support/ModalDriver.h"
#include "ui/BannerButton.h"

namespace {

using support::ModalDriver;

class DialogFlow : public WindowFixture {};

TEST_F(DialogFlow, HighestApprovedNumberPromptAlwaysOffersTheDesignedNumber) {
  ModalDriver driver;
  driver.then(ModalDriver::all({ModalDriver::setText("Value", "3500000"),
                                ModalDriver::clickButton("OkButton")}));
  QTest::mouseClick(f().LMDButton2, Qt::LeftButton);
  ASSERT_EQ(driver.handled(), 1);
  EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Vavava"));
  EXPECT_TRUE(driver.seen()[0].shows(QStringLiteral("Angi høyeste godkjente nr")));
  // The prompt is pre-filled with the designed number, not the current setting.
  EXPECT_TRUE(driver.seen()[0].shows(QStringLiteral("4053005")));
  EXPECT_EQ(f().Edit2->caption(), "3500000");

  // Cancel stores the offered value, so the limit goes back to 4053005.
  ModalDriver second;
  second.then(ModalDriver::all({ModalDriver::setText("Value", "3900000"),
                                ModalDriver::clickButton("CancelButton")}));
  QTest::mouseClick(f().LMDButton2, Qt::LeftButton);
  ASSERT_EQ(second.handled(), 1);
  EXPECT_TRUE(second.seen()[0].shows(QStringLiteral("4053005")));
  EXPECT_EQ(f().Edit2->caption(), "4053005");

  // An answer that is no positive number keeps the limit as it was, and the age test still
  // fails an old chip (as 0 the limit would let it pass).
  ModalDriver third;
  third.then(ModalDriver::all({ModalDriver::setText("Value", "3500000"), ModalDriver::pressEnter()}));
  QTest::mouseClick(f().LMDButton2, Qt::LeftButton);
  ASSERT_EQ(f().Edit2->caption(), "3500000");
  for (const char* mistyped : {"abc", "", "0", "-4053005", "4053005 "}) {
    SCOPED_TRACE(mistyped);
    ModalDriver wrong;
    wrong.then(ModalDriver::all({ModalDriver::setText("Value", mistyped), ModalDriver::pressEnter()}));
    QTest::mouseClick(f().LMDButton2, Qt::LeftButton);
    ASSERT_EQ(wrong.handled(), 1);
    EXPECT_EQ(f().Edit2->caption(), "3500000");
  }
  f().cbeventuid->setCaption("Velg arrangement");
  setSwitch(f().NLDOnOffEmit, false);  // no journal here
  checkWith("12345", "3400000");
  EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
  EXPECT_FALSE(f().bt_brikke_alder_ok->isVisible());
}

TEST_F(DialogFlow, EnterPressesTheFocusedButton) {
  // "Manuell sjekk" after a click on it: Enter checks again.
  f().cbeventuid->setCaption("Velg arrangement");
  f().Edit1->setCaption("1234");
  QTest::mouseClick(f().Button1, Qt::LeftButton);
  ASSERT_TRUE(f().Button1->hasFocus());
  ASSERT_TRUE(f().pnOk->isVisible());
  f().pnOk->hide();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(f().pnOk->isVisible());
  f().pnOk->hide();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  EXPECT_TRUE(f().pnOk->isVisible());

  // A picture button too: the highest-approved-number button, clicked and then pressed with Enter.
  ModalDriver driver;
  driver.then(ModalDriver::clickButton("CancelButton")).then(ModalDriver::clickButton("CancelButton"));
  QTest::mouseClick(f().LMDButton2, Qt::LeftButton);
  ASSERT_EQ(driver.handled(), 1);
  // The window is active again once the prompt has gone, as on a desktop.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  ASSERT_TRUE(f().LMDButton2->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(driver.handled(), 2);
  EXPECT_EQ(driver.unanswered(), 0);
}

TEST_F(DialogFlow, LocalCheckBeforeAnyDownloadEndsInTheErrorBoxAndTheStationGoesOn) {
  chooseEvent();
  setSwitch(f().onofflokal, true);
  f().Edit1->setCaption("1234566");
  ModalDriver driver;
  driver.then(ModalDriver::clickButton("OK"));
  QTest::mouseClick(f().Button1, Qt::LeftButton);
  ASSERT_EQ(driver.handled(), 1);
  const auto& box = driver.seen()[0];
  EXPECT_EQ(box.title, QStringLiteral("Brenu Vavava brikkesjekk"));
  EXPECT_TRUE(box.shows(QStringLiteral(
      "Ingen startliste er lastet ned. Last ned startlisten på nytt med knappen ved Lokalsjekk.")))
      << box.texts.join(" | ").toStdString();
  EXPECT_EQ(f().lbStartnr->caption(), "Sjekker eier..");
  EXPECT_FALSE(timersRunning());

  // The station keeps running: once a start list is there the same check goes through.
  w->mem.open();
  w->mem.append("101", "Kari", "Nordmann", "1234566", "");
  QTest::mouseClick(f().Button1, Qt::LeftButton);
  EXPECT_EQ(f().lbStartnr->caption(), "101");
  EXPECT_EQ(driver.unanswered(), 0);
}

}  // namespace
