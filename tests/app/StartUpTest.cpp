// The window as start-up leaves it when neither a reader nor the services can be reached.
#include <QPushButton>

#include "WindowFixture.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"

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

// What cannot be used is listed once, in one message, after the window is up; the station then
// runs as if those variables were unset.
TEST_F(StartUp, WrongConfigurationIsListedOnceAndThenLeftUnset) {
  using support::ModalDriver;
  w.reset();
  qputenv("BRIKKESJEKK_EVENT_URL", "ftp://events.example");
  qputenv("BRIKKESJEKK_SERVICE_URL", "https://127.0.0.1:70000");
  qputenv("BRIKKESJEKK_JOURNAL_URL", "http://127.0.0.1:8080");
  qputenv("BRIKKESJEKK_CA_FILE", "/nonexistent/organiser-ca.pem");
  qputenv("BRIKKESJEKK_DEV_ROOT", "/nonexistent/dev");
  ModalDriver driver;
  bool windowShown = false;
  driver.then([&](QWidget* box) {
    windowShown = w && w->isVisible();
    support::saveScreenshot(box, "configuration-message");
    ModalDriver::clickButton("OK")(box);
  });
  w = std::make_unique<app::TfBrenuReridavuzuv>();
  w->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 5000));
  const auto& box = driver.seen()[0];
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(box.objectName, "MessageBox");
  EXPECT_EQ(box.title, QStringLiteral("Brenu Vavava brikkesjekk"));
  EXPECT_TRUE(box.shows(QStringLiteral(
      "BRIKKESJEKK_EVENT_URL=\"ftp://events.example\" må begynne med http:// eller https://\n"
      "BRIKKESJEKK_SERVICE_URL=\"https://127.0.0.1:70000\" må ha et portnummer fra 1 til 65535\n"
      "BRIKKESJEKK_CA_FILE=\"/nonexistent/organiser-ca.pem\" kan ikke leses\n"
      "BRIKKESJEKK_DEV_ROOT=\"/nonexistent/dev\" finnes ikke")))
      << box.texts.join(" | ").toStdString();
  EXPECT_EQ(w->configurationProblems().size(), 4u);

  // Unset for the rest of the run; what was right stays.
  for (const char* name : {"BRIKKESJEKK_EVENT_URL", "BRIKKESJEKK_SERVICE_URL", "BRIKKESJEKK_CA_FILE",
                           "BRIKKESJEKK_DEV_ROOT"}) {
    EXPECT_FALSE(qEnvironmentVariableIsSet(name)) << name;
  }
  EXPECT_EQ(qgetenv("BRIKKESJEKK_JOURNAL_URL"), "http://127.0.0.1:8080");
  EXPECT_EQ(f().cbeventuid->caption(), "Ikke kontakt med server");

  // Once only: showing the window again says nothing more.
  w->hide();
  w->show();
  QTest::qWait(100);
  EXPECT_EQ(driver.seen().size(), 1u);
  qunsetenv("BRIKKESJEKK_JOURNAL_URL");
}

TEST_F(StartUp, NothingIsShownWhenTheConfigurationIsRight) {
  using support::ModalDriver;
  w.reset();
  qputenv("BRIKKESJEKK_EVENT_URL", "http://127.0.0.1:1");
  ModalDriver driver;
  w = std::make_unique<app::TfBrenuReridavuzuv>();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  QTest::qWait(200);
  EXPECT_TRUE(driver.seen().empty());
  EXPECT_TRUE(w->configurationProblems().empty());
  EXPECT_EQ(qgetenv("BRIKKESJEKK_EVENT_URL"), "http://127.0.0.1:1");
  qunsetenv("BRIKKESJEKK_EVENT_URL");
}

}  // namespace
