// The window while the station waits: a stalled request or long reader command pauses. The window
// answers and repaints throughout; keys, reader bytes and timer ticks wait and come afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QInputDevice>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <qpa/qwindowsysteminterface.h>

#include "support/StationStart.h"
#include "ServiceSimulator.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "reader/TComDataPacket.h"
#include "reader/TComPort.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/SimulatedServices.h"
#include "tools/readersim/ReaderSimulator.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Gauge.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using servicesim::SimHost;

constexpr const char* kFixture = R"({
  "users": [{"username": "ola", "password": "hemmelig"}],
  "events": [
    {"UID": 4711, "Name": "Testløp", "ArrangorName": "Ørsta IL", "participants": [
      {"startnummer": 101, "fornavn": "Åse", "etternavn": "Bjørnstad", "klubbnavn": "Ørsta IL",
       "chipid": "4123451", "erstafettdeltaker": "0"},
      {"startnummer": 102, "fornavn": "Kari", "etternavn": "Nordmann", "klubbnavn": "Sørøya IL",
       "chipid": "4123469", "erstafettdeltaker": "0"}
    ]}
  ],
  "knownChips": [],
  "replacedChips": []
})";

// A window-manager ping as the offscreen platform can model it: an event sent to the window from
// outside the user-interface thread, answered when the window's event loop takes it.
const QEvent::Type kPing = QEvent::Type(QEvent::User + 1);
const QEvent::Type kLook = QEvent::Type(QEvent::User + 2);

struct StampedEvent : QEvent {
  StampedEvent(QEvent::Type type) : QEvent(type), sent(Clock::now()) {}
  Clock::time_point sent;
};

// Watches everything the application delivers: answered pings, paints, the pointer meanwhile,
// and takes a look at the screen when asked to.
class Watcher : public QObject {
 public:
  explicit Watcher(std::function<void()> look) : look_(std::move(look)) { qApp->installEventFilter(this); }
  ~Watcher() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == kPing) {
      std::lock_guard lock(mutex);
      pingLatencies.push_back(Clock::now() - static_cast<StampedEvent*>(event)->sent);
      const QCursor* cursor = QGuiApplication::overrideCursor();
      busyPointer = busyPointer && cursor && cursor->shape() == Qt::WaitCursor;
      return true;
    }
    if (event->type() == kLook) {
      look_();
      return true;
    }
    if (event->type() == QEvent::Expose && !firstExposed) {
      auto* window = qobject_cast<QWindow*>(target);
      if (window && window->isExposed()) firstExposed = Clock::now();
    }
    if (event->type() == QEvent::Paint) {
      std::lock_guard lock(mutex);
      paints.push_back(Clock::now());
    }
    return QObject::eventFilter(target, event);
  }

  std::mutex mutex;
  std::vector<Clock::duration> pingLatencies;
  std::vector<Clock::time_point> paints;
  bool busyPointer = true;
  std::optional<Clock::time_point> firstExposed;

 private:
  std::function<void()> look_;
};

// Pixels whose colour (alpha aside) differs between two pictures; -1 when their sizes differ.
int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  }
  return n;
}

// The window with the reader simulator plugged in and the service simulator, event 4711 chosen.
class WindowWait : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(roots_.isValid());
    const std::string sysfs = (roots_.path() + "/sys").toStdString();
    const std::string dev = (roots_.path() + "/dev").toStdString();
    qputenv("BRIKKESJEKK_SYSFS_ROOT", QByteArray::fromStdString(sysfs));
    qputenv("BRIKKESJEKK_DEV_ROOT", QByteArray::fromStdString(dev));
    servicesim::ServiceSimulator::Options options;
    options.fixtureText = kFixture;
    sim = std::make_unique<servicesim::ServiceSimulator>(options);
    support::pointStationAt(*sim);
    app::TfBrenuReridavuzuv::readerCommandPause = 2ms;
    // Made here, on the user-interface thread, before keys come from the operator's thread.
    QInputDevice::primaryKeyboard();
    reader.presentAsUsb(sysfs, dev, "ttyUSBwait" + std::to_string(::getpid()));

    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(w->ComPort1().connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f().lbusb2->caption() == "ECU"; }, 3000));
    f().cbeventuid->setCaption(formats::W("4711-Testløp Ørsta IL"));
    f().edArruid->setCaption("4711");

    // Every packet the window handles, with the time it was handled.
    auto handler = w->ComDataPacket1().OnPacket;
    w->ComDataPacket1().OnPacket = [this, handler](reader::TComDataPacket& framer, std::string_view packet) {
      packets.push_back({std::string(packet), Clock::now()});
      if (packet.find("IECU") == std::string_view::npos) handled.push_back("chip");
      handler(framer, packet);
    };
    QObject::connect(f().Edit1, &ui::Edit::keyPressed, w.get(), [this](char& key) {
      if (key == '5') keyHandled.push_back(Clock::now());
    });
    QObject::connect(&w->Timer2, &app::StationTimer::tick, w.get(), [this] { ticks.push_back(Clock::now()); });
  }

  void TearDown() override {
    w.reset();
    sim.reset();
    app::TfBrenuReridavuzuv::readerCommandPause = 50ms;
  }

  const ui::MainForm& f() const { return w->controls(); }

  // What the window's own pixels on the screen are now, and what the window would paint now.
  // Equal when nothing stale is shown.
  QImage screen() const { return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32); }
  QImage rendered() const { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Runs `blocking` (a handler that waits about three seconds) while another thread, once
  // `started` holds, pings the window and asks it to paint every 50 ms, types "5" after 0.5 s,
  // sends a chip from the reader after 1 s (then runs `afterChip`) and takes a look at the
  // screen after 1.5 s. Returns when `blocking` has returned.
  void runWhileOperatorActs(const std::function<void()>& blocking, const std::function<bool()>& started,
                            const std::function<void()>& afterChip = {}) {
    QWindow* window = w->windowHandle();
    const QRect area(QPoint(0, 0), w->size());
    std::atomic<bool> stop{false};
    std::thread operatorThread([&] {
      const auto deadline = Clock::now() + 10s;
      while (!started() && Clock::now() < deadline) std::this_thread::sleep_for(2ms);
      const auto t0 = Clock::now();
      bool typed = false, sent = false, looked = false;
      while (!stop && Clock::now() - t0 < 2600ms) {
        QCoreApplication::postEvent(window, new StampedEvent(kPing));
        {
          std::lock_guard lock(watcher->mutex);
          exposesSent.push_back(Clock::now());
        }
        QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QRegion(area));
        const auto since = Clock::now() - t0;
        if (!typed && since >= 500ms) {
          typed = true;
          QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
              window, QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
          QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
              window, QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        }
        if (!sent && since >= 1000ms) {
          sent = true;
          reader.sendChip("4123469", "4123469", 300);
          if (afterChip) afterChip();
        }
        if (!looked && since >= 1500ms) {
          looked = true;
          QCoreApplication::postEvent(window, new QEvent(kLook));
        }
        std::this_thread::sleep_for(50ms);
      }
    });
    const auto before = Clock::now();
    blocking();
    returned = Clock::now();
    waited = returned - before;
    stop = true;
    operatorThread.join();
  }

  // Once `started` holds, sends 250 ms apart: the key "8", a chip, the key "9" and Enter, while
  // `blocking` (a handler that waits about two seconds) runs; returns once all are handled.
  void interleaveDuring(const std::function<void()>& blocking, const std::function<bool()>& started) {
    QObject::connect(f().Edit1, &ui::Edit::keyPressed, w.get(), [this](char& key) {
      // The station's own handler ran first and swallowed Enter.
      handled.push_back(key == '\0' ? "Enter" : std::string(1, key));
    });
    QWindow* window = w->windowHandle();
    const auto key = [window](Qt::Key code, const QString& text) {
      QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
          window, QEvent::KeyPress, code, Qt::NoModifier, text);
      QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
          window, QEvent::KeyRelease, code, Qt::NoModifier, text);
    };
    std::thread operatorThread([&] {
      const auto deadline = Clock::now() + 10s;
      while (!started() && Clock::now() < deadline) std::this_thread::sleep_for(2ms);
      std::this_thread::sleep_for(250ms);
      key(Qt::Key_8, QStringLiteral("8"));
      std::this_thread::sleep_for(250ms);
      reader.sendChip("4123469", "4123469", 300);
      std::this_thread::sleep_for(250ms);
      key(Qt::Key_9, QStringLiteral("9"));
      std::this_thread::sleep_for(250ms);
      key(Qt::Key_Return, QStringLiteral("\r"));
    });
    blocking();
    returned = Clock::now();
    operatorThread.join();
    // Nothing of it was handled during the wait.
    EXPECT_TRUE(handled.empty()) << handled.size();
    QTest::qWaitFor([&] { return handled.size() >= 4; }, 5000);
  }

  // The checks shared by every kind of wait, once what waited has been handled.
  void expectWindowAnsweredAndInputWaited(int periodsBefore) {
    EXPECT_GE(waited, 2900ms);
    std::lock_guard lock(watcher->mutex);
    // Throughout the wait the loop answered within 100 ms, under a busy pointer.
    ASSERT_GE(watcher->pingLatencies.size(), 30u);
    Clock::duration longest{};
    for (auto latency : watcher->pingLatencies) longest = std::max(longest, latency);
    EXPECT_LT(longest, 100ms) << "longest ping answer " << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
    EXPECT_TRUE(watcher->busyPointer);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Every paint request was followed by a paint within 100 ms.
    ASSERT_GE(exposesSent.size(), 30u);
    Clock::duration slowestPaint{};
    for (auto sent : exposesSent) {
      const auto paint = std::lower_bound(watcher->paints.begin(), watcher->paints.end(), sent);
      ASSERT_NE(paint, watcher->paints.end());
      slowestPaint = std::max(slowestPaint, *paint - sent);
    }
    EXPECT_LT(slowestPaint, 100ms);
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("during the wait: longest ping answer %.1f ms, slowest paint %.1f ms\n", ms(longest), ms(slowestPaint));

    // The key and the chip came during the wait and were handled after it, in that order.
    ASSERT_EQ(keyHandled.size(), 1u);
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.front().text.find("N4123469"), 0u) << packets.front().text;
    EXPECT_GT(keyHandled.front(), returned);
    EXPECT_GT(packets.front().at, keyHandled.front());

    // The countdown tick that fell due came after the wait, and the next one a period later:
    // the running period was neither restarted nor lost.
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_GT(ticks[0], returned);
    EXPECT_LT(ticks[0] - returned, 1000ms);
    EXPECT_GT(ticks[1] - ticks[0], 350ms);
    EXPECT_EQ(w->Timer2.periodsStarted(), periodsBefore);
  }

  // The countdown running with a half-second period, so that ticks fall due during a wait.
  int startCountdown() {
    w->Timer2.setInterval(500);
    f().Gauge1->setProgress(10);
    w->Timer2.setEnabled(true);
    return w->Timer2.periodsStarted();
  }

  bool allHandled() const { return keyHandled.size() == 1 && !packets.empty() && ticks.size() >= 2; }

  struct Packet {
    std::string text;
    Clock::time_point at;
  };

  QTemporaryDir roots_;
  std::unique_ptr<servicesim::ServiceSimulator> sim;
  readersim::ReaderSimulator reader;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
  std::unique_ptr<Watcher> watcher;
  std::vector<Clock::time_point> exposesSent;
  std::vector<Packet> packets;
  std::vector<Clock::time_point> keyHandled;
  std::vector<std::string> handled;  // chips and keys, in the order the window handled them
  std::vector<Clock::time_point> ticks;
  Clock::time_point returned;
  Clock::duration waited{};
};

TEST_F(WindowWait, StalledOwnerLookupKeepsTheWindowAnsweringAndShowsTheVerdictStrip) {
  QImage onScreen, fresh;
  watcher = std::make_unique<Watcher>([&] {
    onScreen = screen();
    fresh = rendered();
    support::saveScreenshot(QPixmap::fromImage(onScreen), "wait-owner-lookup-stalled");
  });
  f().Edit1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->hasFocus(); }, 2000));
  const int periods = startCountdown();
  f().Edit1->setCaption("4123451");
  const std::size_t before = sim->requests(SimHost::Service).size();
  sim->setFaults(SimHost::Service, {.stall = 3000ms});

  runWhileOperatorActs([&] { w->Button1Click(); },
                       [&] { return sim->requests(SimHost::Service).size() > before; },
                       [&] { sim->clearFaults(); });

  // The lookup itself ended normally, with the owner.
  EXPECT_EQ(f().lbfornavn->caption(), formats::W("Åse"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return allHandled(); }, 5000));
  expectWindowAnsweredAndInputWaited(periods);
  // The chip's own check ran after the wait, with its own lookup.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().lbfornavn->caption() == "Kari"; }, 5000));

  // Mid-wait the screen showed the check as it stood: the verdict strip and the waiting owner
  // panel, exactly as the window paints them.
  ASSERT_FALSE(onScreen.isNull());
  EXPECT_EQ(differingPixels(onScreen, fresh), 0);
  const auto pixelOf = [&](QWidget* widget) {
    return QColor(onScreen.pixel(widget->mapTo(w.get(), widget->rect().center() + QPoint(0, 20))));
  };
  EXPECT_EQ(pixelOf(f().pnOk), QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(QColor(onScreen.pixel(f().pnEier->mapTo(w.get(), QPoint(4, 4)))), QColor(0xFF, 0xFF, 0x00));
}

TEST_F(WindowWait, ReaderCommandPausesKeepTheWindowAnswering) {
  watcher = std::make_unique<Watcher>([] {});
  f().Edit1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->hasFocus(); }, 2000));
  const int periods = startCountdown();
  // The seven bytes of /CD250 and CR, each followed by a pause, and one pause more.
  app::TfBrenuReridavuzuv::readerCommandPause = 400ms;
  reader.clearReceived();
  f().NLDOnOffSwitch1->setOff(false);

  runWhileOperatorActs([&] { w->NLDOnOffSwitch1Click(); }, [&] { return !reader.received().empty(); });

  EXPECT_EQ(reader.receivedText(), "/CD250\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return allHandled(); }, 5000));
  expectWindowAnsweredAndInputWaited(periods);
}

TEST_F(WindowWait, StalledStartListDownloadShowsNoTraceOfTheLoginForm) {
  QImage onScreen, fresh;
  watcher = std::make_unique<Watcher>([&] {
    onScreen = screen();
    fresh = rendered();
    support::saveScreenshot(QPixmap::fromImage(onScreen), "wait-start-list-stalled");
  });
  support::ModalDriver driver;
  driver.then(support::ModalDriver::all({support::ModalDriver::setText("LabeledEdit1", "ola"),
                                         support::ModalDriver::setText("LabeledEdit2", "hemmelig"),
                                         support::ModalDriver::clickButton("LMDButton1")}));
  const std::size_t before = sim->requests(SimHost::Event).size();
  sim->setFaults(SimHost::Event, {.stall = 3000ms});
  f().onofflokal->setOff(false);

  runWhileOperatorActs([&] { w->onofflokalClick(); },
                       [&] { return sim->requests(SimHost::Event).size() > before; },
                       [&] { sim->clearFaults(); });

  EXPECT_EQ(driver.handled(), 1);
  EXPECT_EQ(w->mem.recordCount(), 2u);
  // Mid-download the window showed its waiting text and nothing else: what it showed is what it
  // paints, with the settings group where the login form stood.
  ASSERT_FALSE(onScreen.isNull());
  EXPECT_EQ(differingPixels(onScreen, fresh), 0);
  EXPECT_EQ(f().blantall->caption(), formats::W("Antall deltakere:2"));
}

// What waits is handed on in the order it came, interleaved across the keyboard and the reader:
// the first key's effect, then the chip's check, then the second key and Enter.
TEST_F(WindowWait, KeysAndAChipDuringAStalledLookupAreHandledInTheOrderTheyCame) {
  f().Edit1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->hasFocus(); }, 2000));
  f().Edit1->setCaption("4123451");
  const std::size_t before = sim->requests(SimHost::Service).size();
  sim->setFaults(SimHost::Service, {.stall = 2000ms});
  interleaveDuring([&] { w->Button1Click(); }, [&] {
    if (sim->requests(SimHost::Service).size() == before) return false;
    sim->clearFaults();
    return true;
  });
  EXPECT_EQ(handled, (std::vector<std::string>{"8", "chip", "9", "Enter"}));
  // The chip's check replaced the field and looked its owner up; "9" went after its number.
  EXPECT_EQ(f().Edit1->caption(), "41234699");
  std::vector<std::string> lookups;
  for (const auto& request : sim->requests(SimHost::Service)) lookups.push_back(request.target);
  ASSERT_GE(lookups.size(), before + 2);
  EXPECT_NE(lookups[before + 1].find("4123469"), std::string::npos) << lookups[before + 1];
}

TEST_F(WindowWait, KeysAndAChipDuringReaderCommandPausesAreHandledInTheOrderTheyCame) {
  f().Edit1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->hasFocus(); }, 2000));
  f().Edit1->setCaption("");
  app::TfBrenuReridavuzuv::readerCommandPause = 250ms;
  reader.clearReceived();
  f().NLDOnOffSwitch1->setOff(false);
  interleaveDuring([&] { w->NLDOnOffSwitch1Click(); }, [&] { return !reader.received().empty(); });
  EXPECT_EQ(reader.receivedText(), "/CD250\r");
  EXPECT_EQ(handled, (std::vector<std::string>{"8", "chip", "9", "Enter"}));
  EXPECT_EQ(f().Edit1->caption(), "41234699");
}

// Start-up with the event list host stalled and a reader plugged in: the window is on screen in
// its opening state at once and answers while the reader's command pauses and the stalled request
// run; a key typed meanwhile is handled afterwards.
TEST(WindowFirst, StalledEventListHostAndReaderDoNotKeepTheWindowOutOfSight) {
  QTemporaryDir roots;
  ASSERT_TRUE(roots.isValid());
  const std::string sysfs = (roots.path() + "/sys").toStdString();
  const std::string dev = (roots.path() + "/dev").toStdString();
  qputenv("BRIKKESJEKK_SYSFS_ROOT", QByteArray::fromStdString(sysfs));
  qputenv("BRIKKESJEKK_DEV_ROOT", QByteArray::fromStdString(dev));
  servicesim::ServiceSimulator::Options options;
  options.fixtureText = kFixture;
  servicesim::ServiceSimulator sim(options);
  support::pointStationAt(sim);
  sim.setFaults(SimHost::Event, {.stall = 2500ms});
  readersim::ReaderSimulator reader;
  reader.presentAsUsb(sysfs, dev, "ttyUSBfirst" + std::to_string(::getpid()));
  app::TfBrenuReridavuzuv::readerCommandPause = 150ms;
  QInputDevice::primaryKeyboard();

  std::unique_ptr<app::TfBrenuReridavuzuv> w;
  QImage onScreen, fresh;
  std::string eventBoxMidStall;
  Watcher watcher([&] {
    onScreen = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    fresh = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    eventBoxMidStall = w->controls().cbeventuid->caption();
    support::saveScreenshot(QPixmap::fromImage(onScreen), "startup-event-list-stalled");
  });

  const auto start = Clock::now();
  w = std::make_unique<app::TfBrenuReridavuzuv>();
  std::vector<std::string> keys;
  QObject::connect(w->controls().Edit1, &ui::Edit::keyPressed, w.get(), [&](char& key) {
    keys.push_back(std::string(1, key) + (w->startUpFinished() ? " after" : " during"));
  });
  // While start-up waits: pings answered, a look at the screen, then a key.
  w->winId();
  QWindow* window = w->windowHandle();
  std::thread operatorThread([&] {
    while (sim.requests(SimHost::Event).empty() && Clock::now() - start < 10s) std::this_thread::sleep_for(5ms);
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::postEvent(window, new StampedEvent(kPing));
      if (i == 10) QCoreApplication::postEvent(window, new QEvent(kLook));
      std::this_thread::sleep_for(50ms);
    }
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  });
  w->show();
  w->controls().Edit1->setFocus();
  // On screen long before the reader's pauses (8 x 150 ms) and the stalled request are over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.firstExposed.has_value(); }, 10000));
  EXPECT_LT(*watcher.firstExposed - start, 1000ms);

  const bool finished = QTest::qWaitFor([&] { return w->startUpFinished(); }, 10000);
  operatorThread.join();
  ASSERT_TRUE(finished);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !keys.empty(); }, 3000));

  EXPECT_TRUE(w->ComPort1().connected());
  EXPECT_EQ(w->controls().cbeventuid->caption(), "Velg arrangement");
  // The key waited for the stalled request and was handled after it.
  EXPECT_EQ(keys, std::vector<std::string>{"7 after"});
  {
    std::lock_guard lock(watcher.mutex);
    ASSERT_GE(watcher.pingLatencies.size(), 15u);
    for (auto latency : watcher.pingLatencies) EXPECT_LT(latency, 100ms);
  }
  // Mid-stall the screen showed the window as it paints itself, "Velg løp" still in the box.
  ASSERT_FALSE(onScreen.isNull());
  EXPECT_EQ(differingPixels(onScreen, fresh), 0);
  EXPECT_EQ(eventBoxMidStall, formats::W("Velg løp"));
  w.reset();
  app::TfBrenuReridavuzuv::readerCommandPause = 50ms;
}

}  // namespace
