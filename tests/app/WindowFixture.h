// A main window built on the offscreen platform with no reader and no services reachable.
#pragma once

#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

#include "support/StationStart.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "support/Operator.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Gauge.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emptyRoot_.isValid());
    // Discovery and the port look into an empty tree; the service hosts are unset, so start-up
    // cannot reach the event list.
    qputenv("BRIKKESJEKK_SYSFS_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", emptyRoot_.path().toUtf8());
    qunsetenv("BRIKKESJEKK_EVENT_URL");
    qunsetenv("BRIKKESJEKK_SERVICE_URL");
    qunsetenv("BRIKKESJEKK_JOURNAL_URL");
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }

  void TearDown() override { w.reset(); }

  const ui::MainForm& f() const { return w->controls(); }

  // An event chosen in the event box, as the selection leaves it.
  void chooseEvent() {
    f().cbeventuid->setCaption(formats::W("4711-Testløp Testklubb"));
    f().edArruid->setCaption("4711");
  }

  void setSwitch(ui::OnOffSwitch* s, bool on) { s->setOff(!on); }

  // Types a chip number into a freshly entered field and presses Enter, as an operator does.
  void typeAndEnter(const std::string& text) {
    support::typeAndEnter(f().Edit1, text);
  }

  // A check started with the field text and the reader's real number as given.
  void checkWith(const std::string& fieldText, const std::string& realNumber = {}) {
    f().Edit1->setCaption(fieldText);
    w->ektebrikkenr = realNumber;
    w->Button1Click();
  }

  bool timersRunning() const { return w->Timer1.enabled() || w->Timer2.enabled(); }

  QTemporaryDir emptyRoot_;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};
