// The runner screen on a real X server with two screens: where the window manager-less server
// really maps it, what its pixels really are, and where the keyboard really goes.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/TfBrenuReridavuzuv.h"
#include "support/Operator.h"
#include "support/Screenshot.h"
#include "ui/BannerButton.h"
#include "ui/Colours.h"
#include "ui/Edit.h"
#include "ui/RunnerWindow.h"
#include "support/StationStart.h"

namespace {

class RunnerOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emptyRoot_.isValid());
    ASSERT_TRUE(logRoot_.isValid());
    // No reader and no services: every check ends at the event gate, which is all these tests need.
    qputenv("BRIKKESJEKK_SYSFS_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_LOG_DIR", logRoot_.path().toUtf8());
    for (const char* name : {"BRIKKESJEKK_EVENT_URL", "BRIKKESJEKK_SERVICE_URL", "BRIKKESJEKK_JOURNAL_URL",
                             "BRIKKESJEKK_CA_FILE", "BRIKKESJEKK_RUNNER_SCREEN"}) {
      qunsetenv(name);
    }
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }

  void TearDown() override { w.reset(); }

  // What the X server holds on a screen's pixels, whatever window they belong to.
  static QImage screenPixels(QScreen* screen) { return screen->grabWindow(0).toImage(); }

  QTemporaryDir emptyRoot_;
  QTemporaryDir logRoot_;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};

TEST_F(RunnerOnX, OpensFullScreenOnTheSecondScreenAndLeavesTheKeyboardWithTheOperator) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "Xvfb should show Qt two screens";
  ASSERT_EQ(w->screen(), screens[0]);
  ui::RunnerWindow& runner = w->runnerWindow();

  w->controls().Edit1->setFocus();
  QTest::mouseClick(w->controls().btLoper, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&runner));
  EXPECT_TRUE(runner.isFullScreen());
  EXPECT_EQ(runner.screen(), screens[1]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return runner.geometry() == screens[1]->geometry(); }))
      << runner.geometry().width() << "x" << runner.geometry().height();

  // A chip typed at once goes into the operator's field: the X server gave the runner's window
  // no input focus.
  support::typeAndEnter(w->controls().Edit1, "1234566");
  QTest::qWait(100);
  EXPECT_EQ(QApplication::activeWindow(), w.get());
  EXPECT_EQ(QApplication::focusWidget(), w->controls().Edit1);
  EXPECT_EQ(runner.view().verdict, "OK");

  // The second screen's pixels are the runner's green, the first still shows the operator.
  QImage second;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    second = screenPixels(screens[1]);
    return second.pixelColor(second.width() / 2, 8) == ui::kGreen;
  }));
  const QImage first = screenPixels(screens[0]);
  const QPoint operatorCorner = w->mapToGlobal(QPoint(4, 4)) - screens[0]->geometry().topLeft();
  EXPECT_EQ(first.pixelColor(operatorCorner), ui::kMoneyGreen);

  // Both screens as the X server holds them, side by side.
  QImage layout(first.width() + 16 + second.width(), std::max(first.height(), second.height()), QImage::Format_RGB32);
  layout.fill(QColor(0x30, 0x30, 0x30));
  QPainter p(&layout);
  p.drawImage(0, 0, first);
  p.drawImage(first.width() + 16, 0, second);
  p.end();
  support::saveScreenshot(QPixmap::fromImage(layout), QStringLiteral("runner-xvfb-two-screens"));
}

}  // namespace
