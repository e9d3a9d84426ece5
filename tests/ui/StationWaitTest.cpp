// The station's wait on its own: what a job raises, the pointer, an error box raised meanwhile,
// and objects deleted later by the handler that waits.
#include <QApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <qpa/qwindowsysteminterface.h>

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
  // The call is queued, so f runs later from the event loop that qWaitFor spins, that is, inside a
  // delivered event; done lets the wait end as soon as f returns, and the assertion fails after 10
  // seconds.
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
    // Queued before run starts, so it only runs if the wait keeps serving queued calls; it records
    // the pointer and the active flag as they are midway through the wait.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    busyMeanwhile = cursor && cursor->shape() == Qt::WaitCursor;
    activeMeanwhile = StationWait::active();
  }, Qt::QueuedConnection);
  // The job sleeps 200 ms so the queued check gets its turn during the wait; its exception must
  // come out of run to the caller.
  EXPECT_THROW(StationWait::run([] {
                 std::this_thread::sleep_for(200ms);
                 throw std::runtime_error("brutt forbindelse");
               }),
               std::runtime_error);
  EXPECT_TRUE(busyMeanwhile);
  EXPECT_TRUE(activeMeanwhile);
  // Already false once run has returned, although the busy pointer may still be set.
  EXPECT_FALSE(StationWait::active());
  // The pointer stays busy until the handler is back in the loop, so that pauses in a row do not
  // make it flicker.
  ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }, 2000));
}

TEST(StationWait, AnErrorRaisedDuringAWaitIsShownAfterIt) {
  ModalDriver driver;
  // The driver answers the error box by pressing its OK button; handled counts the boxes it has
  // dealt with.
  driver.then(ModalDriver::clickButton("OkButton"));
  bool modalMeanwhile = true;
  bool shownBeforeReturn = true;
  runAsHandler([&] {
    // Queued from inside a handler, so it is served during the pause; runGuarded must then return
    // without a modal box being up.
    QMetaObject::invokeMethod(qApp, [&] {
      ui::runGuarded([] { throw std::runtime_error("Feil under ventingen"); });
      modalMeanwhile = QApplication::activeModalWidget() != nullptr;
    }, Qt::QueuedConnection);
    StationWait::pause(300ms);
    // Read before the handler returns: the box must not have been shown during the wait.
    shownBeforeReturn = driver.handled() > 0;
  });
  EXPECT_FALSE(modalMeanwhile);
  EXPECT_FALSE(shownBeforeReturn);
  // The box comes once the handler is back in the loop, exactly once, with the message ending in a
  // full stop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 5000));
  EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");
  EXPECT_TRUE(driver.seen()[0].shows("Feil under ventingen."));
}

TEST(StationWait, AnObjectDeletedLaterOutlivesTheWaitOfTheHandlerThatAskedForIt) {
  // The QPointer turns null when the object is destroyed, which is how the deletion is observed.
  QPointer<QObject> object = new QObject;
  bool aliveAfterWait = false;
  runAsHandler([&] {
    object->deleteLater();
    StationWait::pause(100ms);
    // The deferred deletion asked for by this handler must not be carried out by its own pause.
    aliveAfterWait = !object.isNull();
  });
  EXPECT_TRUE(aliveAfterWait);
  // It is carried out once the handler has returned to the loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return object.isNull(); }, 2000));
}

TEST(StationWait, TimersFallingDueDuringAWaitFireAfterIt) {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  int ticksDuringWait = -1;
  runAsHandler([&] {
    // Started inside the handler: at 50 ms it falls due several times in the 300 ms pause, yet
    // none of these may fire before the pause ends.
    timer.start();
    StationWait::pause(300ms);
    ticksDuringWait = ticks;
  });
  EXPECT_EQ(ticksDuringWait, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
}

// Keys and the arrivals of two held sources, one that tells each arrival (releaseOne) and one
// that only says it is holding something, are handed on in the order they came.
TEST(StationWait, WhatWaitsIsHandedOnInTheOrderItArrivedAcrossInputAndSources) {
  QInputDevice::primaryKeyboard();
  QLineEdit edit;
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  edit.setFocus();
  std::vector<std::string> order;
  QObject::connect(&edit, &QLineEdit::textEdited, [&](const QString& text) {
    order.push_back("key " + text.right(1).toStdString());
  });

  int heldTold = 0;
  std::deque<std::string> told;
  // Hands on one held item and reports whether there was one; it serves both as the first source's
  // single-item callback and, in a loop, to empty it on release.
  const auto handOnTold = [&] {
    if (told.empty()) return false;
    order.push_back(told.front());
    told.pop_front();
    return true;
  };
  const int toldId = StationWait::addHeldSource({[&] { ++heldTold; },
                                                 [&] {
                                                   --heldTold;
                                                   while (handOnTold()) {
                                                   }
                                                 },
                                                 [&] { return !told.empty(); }, handOnTold});
  // The second source only flags that it is holding; on release everything it collected is handed
  // on at once.
  bool heldSeen = false;
  std::vector<std::string> seen;
  const int seenId = StationWait::addHeldSource({[&] { heldSeen = true; },
                                                 [&] {
                                                   heldSeen = false;
                                                   for (const std::string& item : seen) order.push_back(item);
                                                   seen.clear();
                                                 },
                                                 [&] { return !seen.empty(); }});

  QWindow* window = edit.windowHandle();
  // Runs on the main loop; while a source holds, the item is stored rather than recorded, and a
  // told item is also reported with noteArrival so the wait can place it among the keys.
  const auto arrive = [&](std::string item, bool tells) {
    QMetaObject::invokeMethod(qApp, [&, item, tells] {
      if (tells && heldTold > 0) {
        told.push_back(item);
        StationWait::noteArrival(toldId);
      } else if (!tells && heldSeen) {
        seen.push_back(item);
      } else {
        order.push_back(item);
      }
    }, Qt::QueuedConnection);
  };
  // Key press and release are posted asynchronously from the outside thread, so they queue like
  // real input.
  const auto key = [window](Qt::Key code, const char* text) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, code, Qt::NoModifier, QString::fromLatin1(text));
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, code, Qt::NoModifier, QString::fromLatin1(text));
  };
  // Any value other than 0 shows whether the handler got this far.
  std::size_t handedOnDuringWait = 99;
  // Arrivals 100 ms apart, the last near 500 ms, all inside the 800 ms pause, so each has a
  // distinct place in the order.
  std::thread outside([&] {
    std::this_thread::sleep_for(100ms);
    arrive("told 1", true);
    std::this_thread::sleep_for(100ms);
    key(Qt::Key_X, "x");
    std::this_thread::sleep_for(100ms);
    arrive("seen 1", false);
    std::this_thread::sleep_for(100ms);
    arrive("told 2", true);
    std::this_thread::sleep_for(100ms);
    key(Qt::Key_Y, "y");
  });
  runAsHandler([&] {
    StationWait::pause(800ms);
    handedOnDuringWait = order.size();
  });
  outside.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() >= 5; }, 3000));
  // Nothing at all was handed on during the pause.
  EXPECT_EQ(handedOnDuringWait, 0u);
  EXPECT_EQ(order, (std::vector<std::string>{"told 1", "key x", "seen 1", "told 2", "key y"}));
  // After the wait both sources have been released.
  EXPECT_EQ(heldTold, 0);
  EXPECT_FALSE(heldSeen);
  StationWait::removeHeldSource(toldId);
  StationWait::removeHeldSource(seenId);
}

}  // namespace
