// The station's wait on its own: what a job raises, the pointer, an error box raised meanwhile,
// and objects deleted later by the handler that waits.
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/ModalDriver.h"
#include "ui/StationApplication.h"
#include "ui/StationWait.h"

namespace {

using namespace std::chrono_literals;
using support::ModalDriver;
using ui::StationWait;

// Runs `f` as a handler run from the event loop, i.e. from within a delivered event.
template <class F>
void runAsHandler(F f) {
  bool done = false;
  QMetaObject::invokeMethod(qApp, [&] {
    f();
    done = true;
  }, Qt::QueuedConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
}

TEST(StationWait, AJobsFailureIsRaisedAfterTheWaitAndThePointerComesBack) {
  bool busyMeanwhile = false;
  bool activeMeanwhile = false;
  // Queued calls are served during the wait: this one looks at the pointer meanwhile.
  QMetaObject::invokeMethod(qApp, [&] {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    busyMeanwhile = cursor && cursor->shape() == Qt::WaitCursor;
    activeMeanwhile = StationWait::active();
  }, Qt::QueuedConnection);
  EXPECT_THROW(StationWait::run([] {
                 std::this_thread::sleep_for(200ms);
                 throw std::runtime_error("brutt forbindelse");
               }),
               std::runtime_error);
  EXPECT_TRUE(busyMeanwhile);
  EXPECT_TRUE(activeMeanwhile);
  EXPECT_FALSE(StationWait::active());
  // The pointer stays busy until the handler is back in the loop, so that pauses in a row do not
  // make it flicker.
  ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }, 2000));
}

TEST(StationWait, AnErrorRaisedDuringAWaitIsShownAfterIt) {
  ModalDriver driver;
  driver.then(ModalDriver::clickButton("OkButton"));
  bool modalMeanwhile = true;
  bool shownBeforeReturn = true;
  runAsHandler([&] {
    QMetaObject::invokeMethod(qApp, [&] {
      ui::runGuarded([] { throw std::runtime_error("Feil under ventingen"); });
      modalMeanwhile = QApplication::activeModalWidget() != nullptr;
    }, Qt::QueuedConnection);
    StationWait::pause(300ms);
    shownBeforeReturn = driver.handled() > 0;
  });
  EXPECT_FALSE(modalMeanwhile);
  EXPECT_FALSE(shownBeforeReturn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 5000));
  EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");
  EXPECT_TRUE(driver.seen()[0].shows("Feil under ventingen."));
}

TEST(StationWait, AnObjectDeletedLaterOutlivesTheWaitOfTheHandlerThatAskedForIt) {
  QPointer<QObject> object = new QObject;
  bool aliveAfterWait = false;
  runAsHandler([&] {
    object->deleteLater();
    StationWait::pause(100ms);
    aliveAfterWait = !object.isNull();
  });
  EXPECT_TRUE(aliveAfterWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return object.isNull(); }, 2000));
}

TEST(StationWait, TimersFallingDueDuringAWaitFireAfterIt) {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  int ticksDuringWait = -1;
  runAsHandler([&] {
    timer.start();
    StationWait::pause(300ms);
    ticksDuringWait = ticks;
  });
  EXPECT_EQ(ticksDuringWait, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
}

}  // namespace
