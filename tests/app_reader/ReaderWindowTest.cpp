// The window's reader handlers against the reader simulator on a pseudo-terminal, presented as a
// USB reader in a fake device tree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QSerialPort>
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWindow>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>
#include <string>

#include "support/StationStart.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "reader/TComPort.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "tools/readersim/ReaderSimulator.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ErrorBox.h"
#include "ui/ImageButton.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

namespace {

using namespace std::chrono_literals;
using readersim::ReaderSimulator;
using support::ModalDriver;

const std::string kAfterOpen199 = "/CD199\r";

class ReaderWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(roots_.isValid());
    sysfs_ = (roots_.path() + "/sys").toStdString();
    dev_ = (roots_.path() + "/dev").toStdString();
    // The roots exist, empty, before a reader is plugged in; the start-up check refuses roots
    // that are no folders.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(sysfs_)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dev_)));
    qputenv("BRIKKESJEKK_SYSFS_ROOT", QByteArray::fromStdString(sysfs_));
    qputenv("BRIKKESJEKK_DEV_ROOT", QByteArray::fromStdString(dev_));
    qunsetenv("BRIKKESJEKK_EVENT_URL");
    qunsetenv("BRIKKESJEKK_SERVICE_URL");
    qunsetenv("BRIKKESJEKK_JOURNAL_URL");
    static int n = 0;
    name_ = "ttyUSBsim" + std::to_string(::getpid()) + "_" + std::to_string(++n);
    app::TfBrenuReridavuzuv::readerCommandPause = 2ms;
    app::TfBrenuReridavuzuv::readerSearchInterval = 40ms;
  }

  void TearDown() override {
    w.reset();
    app::TfBrenuReridavuzuv::readerCommandPause = 50ms;
    app::TfBrenuReridavuzuv::readerSearchInterval = 2000ms;
  }

  // The reader plugged in before the station starts, as at a real start.
  void plugInReader() { sim.presentAsUsb(sysfs_, dev_, name_); }

  void startStation() {
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
  }

  // Started with the reader found and its answer to the after-open command handled.
  void startConnected() {
    plugInReader();
    startStation();
    ASSERT_TRUE(w->ComPort1().connected());
    ASSERT_TRUE(sim.waitForCommands(1, 2s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f().lbusb2->caption() == "ECU"; }, 2000));
    sim.clearReceived();
  }

  const ui::MainForm& f() const { return w->controls(); }

  // Waits until the simulator has received exactly `text` since the last clear.
  bool received(const std::string& text) {
    return sim.waitForReceived(text.size(), 2s) && sim.receivedText() == text;
  }

  QTemporaryDir roots_;
  std::string sysfs_, dev_, name_;
  ReaderSimulator sim;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};

TEST_F(ReaderWindow, StartUpFindsTheReaderAndSendsTheAfterOpenCommandWithPauses) {
  app::TfBrenuReridavuzuv::readerCommandPause = 50ms;
  plugInReader();
  const auto before = std::chrono::steady_clock::now();
  startStation();
  // The pauses block start-up: 50 ms after each of the 7 bytes and 50 ms more.
  EXPECT_GE(std::chrono::steady_clock::now() - before, 400ms);
  // No port under the initial name exists here, and the reader was found all the same.
  EXPECT_TRUE(w->ComPort1().connected());
  EXPECT_EQ(w->ComPort1().port(), name_);
  EXPECT_EQ(f().lbusb->caption(), name_);
  EXPECT_TRUE(f().pnUsbok->isVisible());
  EXPECT_TRUE(f().usbok->isVisible());
  EXPECT_FALSE(f().usbniks->isVisibleTo(f().pnUsbok));
  EXPECT_FALSE(f().LMDButton1->isVisible());
  EXPECT_EQ(f().btkanal->caption(), "199");

  ASSERT_TRUE(sim.waitForReceived(kAfterOpen199.size(), 2s));
  EXPECT_EQ(sim.receivedText(), kAfterOpen199);
  // One byte per write, each followed by its pause. The simulator's reading thread may be held
  // up once on a busy machine, which can shorten two gaps (and the span, when the first byte is
  // read late); without pauses every gap and the span would be near zero.
  const auto bytes = sim.received();
  int paused = 0;
  for (std::size_t i = 1; i < bytes.size(); ++i) paused += bytes[i].at - bytes[i - 1].at >= 40ms;
  EXPECT_GE(paused, 4);
  EXPECT_GE(bytes.back().at - bytes.front().at, 200ms);

  // The reader's answer: its code on btkanal, "ECU" beside the port, the search button shrunk.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().lbusb2->caption() == "ECU"; }, 2000));
  EXPECT_EQ(f().btkanal->caption(), "199");
  EXPECT_EQ(f().LMDButton1->caption(), "");
  EXPECT_EQ(f().LMDButton1->geometry().left(), 265);
  EXPECT_EQ(f().LMDButton1->geometry().width(), 25);

  // This port's name is longer than the room before "ECU": cut short of it, whole as the
  // strip's tooltip. A short name is drawn whole, with no tooltip.
  EXPECT_LE(f().lbusb->geometry().right(), f().lbusb2->x() - 6);
  EXPECT_TRUE(f().lbusb->elided());
  EXPECT_EQ(f().pnUsbok->toolTip(), QString::fromStdString(name_));
  support::saveScreenshot(f().pnUsbok, "reader-long-port-name");
  f().lbusb->setCaption("ttyUSB0");
  EXPECT_FALSE(f().lbusb->elided());
  EXPECT_TRUE(f().pnUsbok->toolTip().isEmpty());
}

TEST_F(ReaderWindow, NoReaderPluggedInLeavesTheSearchButton) {
  startStation();
  EXPECT_FALSE(w->ComPort1().connected());
  EXPECT_EQ(f().lbusb->caption(), formats::W("Ikke tilkoblet"));
  EXPECT_FALSE(f().pnUsbok->isVisible());
  EXPECT_TRUE(f().LMDButton1->isVisible());
  // A search that finds nothing, and so fails to open, leaves the battery buttons as they were.
  // (The focus goes to the button first: leaving the chip number field hides them too.)
  f().LMDButton1->setFocus();
  f().btBatteri_er_ok->show();
  f().btBatteri_er_Ikke_ok->show();
  QTest::mouseClick(f().LMDButton1, Qt::LeftButton);
  EXPECT_FALSE(w->ComPort1().connected());
  EXPECT_TRUE(f().LMDButton1->isVisible());
  EXPECT_TRUE(f().btBatteri_er_ok->isVisible());
  EXPECT_TRUE(f().btBatteri_er_Ikke_ok->isVisible());
  // Plugged in later, the search button finds it, and its success hides both battery buttons.
  plugInReader();
  QTest::mouseClick(f().LMDButton1, Qt::LeftButton);
  EXPECT_TRUE(w->ComPort1().connected());
  EXPECT_EQ(f().lbusb->caption(), name_);
  EXPECT_FALSE(f().LMDButton1->isVisible());
  EXPECT_FALSE(f().btBatteri_er_ok->isVisible());
  EXPECT_FALSE(f().btBatteri_er_Ikke_ok->isVisible());
  EXPECT_TRUE(received(kAfterOpen199));
}

TEST_F(ReaderWindow, ChipPacketFillsTheFieldShowsTheVoltageAndRunsTheCheck) {
  startConnected();
  f().NLDOnOffSwitch1->setOff(false);  // battery voltage switch on, no click
  f().NLDOnOffEmit->setOff(true);      // no journal service here
  sim.sendChip("1234566", "1234566", 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->caption() == "1234566"; }, 2000));
  EXPECT_EQ(w->ektebrikkenr, "1234566");
  EXPECT_TRUE(f().btBatteri_er_ok->isVisible());
  EXPECT_EQ(f().btBatteri_er_ok->caption(), "Spenning:300");
  EXPECT_FALSE(f().btBatteri_er_Ikke_ok->isVisible());
  // The check ran: the age test passed on the real number.
  EXPECT_TRUE(f().bt_brikke_alder_ok->isVisible());
  EXPECT_TRUE(f().pnOk->isVisible());
  EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok 1234566");

  sim.sendChip("1234566", "3100000", 294);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->ektebrikkenr == "3100000"; }, 2000));
  EXPECT_TRUE(f().btBatteri_er_Ikke_ok->isVisible());
  EXPECT_EQ(f().btBatteri_er_Ikke_ok->caption(), "For lav Spenning:294");
  EXPECT_FALSE(f().btBatteri_er_ok->isVisible());
  EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());  // aged by the real number
  EXPECT_TRUE(f().pnUgyldig->isVisible());

  // Switch off: a rental chip takes the fast path and the voltage banners stay as they were.
  f().NLDOnOffSwitch1->setOff(true);
  sim.sendChip("1234", "1234566", 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->caption() == "1234"; }, 2000));
  EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok Leiebrikke");
  EXPECT_EQ(f().btBatteri_er_Ikke_ok->caption(), "For lav Spenning:294");
}

TEST_F(ReaderWindow, InfoPacketSetsTheCodeAndTheChannelButtonCycles) {
  startConnected();
  sim.sendRaw(ReaderSimulator::infoPacket("254"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().btkanal->caption() == "254"; }, 2000));
  QTest::mouseClick(f().btkanal, Qt::LeftButton);
  // The caption waits for the reader's report.
  EXPECT_EQ(f().btkanal->caption(), "254");
  EXPECT_TRUE(received("/CD250\r"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().btkanal->caption() == "250"; }, 2000));

  sim.clearReceived();
  QTest::mouseClick(f().btkanal, Qt::LeftButton);
  EXPECT_TRUE(received("/CD251\r"));
}

TEST_F(ReaderWindow, SwitchClicksAndTheCodePromptSendTheCommand) {
  startConnected();
  QTest::mouseClick(f().NLDOnOffSwitch1, Qt::LeftButton, {}, f().NLDOnOffSwitch1->thumbRect().center());
  ASSERT_FALSE(f().NLDOnOffSwitch1->Off());
  EXPECT_EQ(f().btkanal->caption(), "250");
  EXPECT_TRUE(received("/CD250\r"));

  sim.clearReceived();
  QTest::mouseClick(f().NLDOnOffEmit, Qt::LeftButton, {}, f().NLDOnOffEmit->thumbRect().center());
  EXPECT_TRUE(received("/CD250\r"));  // follows the battery voltage switch

  // The space bar flips the switch without a click: nothing is sent until the next click.
  sim.clearReceived();
  f().NLDOnOffSwitch1->setFocus();
  QTest::keyClick(f().NLDOnOffSwitch1, Qt::Key_Space);
  EXPECT_TRUE(f().NLDOnOffSwitch1->Off());
  QTest::qWait(50);
  EXPECT_EQ(sim.receivedText(), "");
  QTest::mouseClick(f().NLDOnOffEmit, Qt::LeftButton, {}, f().NLDOnOffEmit->thumbRect().center());
  EXPECT_TRUE(received("/CD199\r"));
  EXPECT_EQ(f().btkanal->caption(), "199");

  sim.clearReceived();
  ModalDriver driver;
  driver.then(ModalDriver::all({ModalDriver::setText("Value", "7"), ModalDriver::clickButton("OkButton")}))
      .then(ModalDriver::clickButton("CancelButton"));
  QTest::mouseClick(f().LMDButton4, Qt::LeftButton);
  EXPECT_EQ(driver.seen().at(0).title, "Kode ecu");
  EXPECT_TRUE(received("/CD7\r"));
  EXPECT_EQ(f().btkanal->caption(), "7");
  sim.clearReceived();
  QTest::mouseClick(f().LMDButton4, Qt::LeftButton);
  EXPECT_TRUE(received("/CD199\r"));
  EXPECT_EQ(f().btkanal->caption(), "199");
  EXPECT_EQ(driver.handled(), 2);
}

TEST_F(ReaderWindow, UnpluggedReaderIsShownAndFoundAgainWithoutAnErrorBox) {
  startConnected();
  ModalDriver driver(5, 500);
  sim.unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ComPort1().connected(); }, 3000));
  EXPECT_EQ(f().lbusb->caption(), formats::W("Ikke tilkoblet"));
  EXPECT_FALSE(f().pnUsbok->isVisible());
  EXPECT_TRUE(f().LMDButton1->isVisible());
  // Shown as designed again, though the reader's info packet had shrunk it.
  EXPECT_EQ(f().LMDButton1->caption(), formats::W("Søk etter brikkeleser"));
  EXPECT_NE(f().LMDButton1->geometry().width(), 25);

  QTest::qWait(150);  // a few search intervals with nothing to find
  EXPECT_FALSE(w->ComPort1().connected());

  sim.plug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->ComPort1().connected(); }, 3000));
  EXPECT_TRUE(received(kAfterOpen199));
  EXPECT_EQ(f().lbusb->caption(), name_);
  EXPECT_TRUE(f().pnUsbok->isVisible());
  EXPECT_FALSE(f().LMDButton1->isVisible());
  // And reads chips again.
  sim.sendChip("1234566", "1234566", 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->caption() == "1234566"; }, 2000));
  EXPECT_TRUE(driver.seen().empty());
}

TEST_F(ReaderWindow, CommandOnAClosedPortShowsTheWriteFailure) {
  startConnected();
  w->ComPort1().close();
  ModalDriver driver;
  driver.then(ModalDriver::clickButton("OK"));
  QTest::mouseClick(f().btkanal, Qt::LeftButton);
  ASSERT_EQ(driver.handled(), 1);
  EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");
  const std::string expected = ui::errorBoxText("COM Port Error: WriteFile function failed on " + name_);
  EXPECT_TRUE(driver.seen()[0].shows(QString::fromStdString(expected)))
      << driver.seen()[0].texts.join('|').toStdString();
  EXPECT_EQ(sim.receivedText(), "");
}

TEST_F(ReaderWindow, ErrorInTheCheckGoesToTheErrorBoxAndReadingGoesOn) {
  startConnected();
  // A local check before any start list was downloaded fails in the check.
  f().onofflokal->setOff(false);
  f().cbeventuid->setCaption(formats::W("4711-Testløp"));
  f().edArruid->setCaption("4711");
  ModalDriver driver;
  driver.then(ModalDriver::clickButton("OK"));
  sim.sendChip("1234566", "1234566", 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 3000));
  EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");

  f().onofflokal->setOff(true);
  f().cbeventuid->setCaption("Velg arrangement");
  sim.sendChip("1234", "1234", 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->caption() == "1234"; }, 2000));
  EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok Leiebrikke");
}

}  // namespace

namespace {

TEST_F(ReaderWindow, LineNoiseBeforeAChipDoesNotSpoilTheChip) {
  startConnected();
  f().NLDOnOffEmit->setOff(true);  // no journal service here
  // A frame cut short by noise, then a whole chip packet. Read as one frame, this showed "4" and
  // "Ok Leiebrikke" on green.
  sim.sendRaw("\x02" "N4\tS4\t");
  sim.sendChip("1234566", "1234566", 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().pnOk->isVisible() || f().pnUgyldig->isVisible(); }, 2000));
  EXPECT_EQ(f().Edit1->caption(), "1234566");
  EXPECT_EQ(w->ektebrikkenr, "1234566");
  EXPECT_EQ(f().lbLbrikkenerok->caption(), "Ok 1234566");
  EXPECT_TRUE(f().bt_brikke_alder_ok->isVisible());
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Lowers the file-permission override of root (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) in the
// calling thread's effective set while it lives, so that a device node's mode refuses root as it
// refuses a user outside the device's group. The capabilities stay permitted and come back at the
// end. For any other user this changes nothing.
class FilePermissionsApply {
 public:
  FilePermissionsApply() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~FilePermissionsApply() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
};

bool opensForReadingAndWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

class RefusedOpen : public ReaderWindow {
 protected:
  // The station shown as not connected, with the search button to press and no code in force.
  void expectNotConnected() {
    EXPECT_FALSE(w->ComPort1().connected());
    EXPECT_EQ(f().lbusb->caption(), formats::W("Ikke tilkoblet"));
    EXPECT_FALSE(f().pnUsbok->isVisible());
    EXPECT_FALSE(f().usbok->isVisibleTo(f().pnUsbok));
    EXPECT_TRUE(f().LMDButton1->isVisible());
    EXPECT_EQ(f().btkanal->caption(), "-");
  }

  // Starts the station while the reader's port refuses to open; the error box is answered.
  // The box comes over the window, which is on screen already in its opening state.
  void startRefused(ModalDriver& driver, const QString& screenshot = {}) {
    bool overTheWindow = false;
    driver.then([&, screenshot](QWidget* box) {
      overTheWindow = w && w->isVisible() && w->windowHandle()->isExposed() &&
                      f().lbusb->caption() == formats::W("Ikke tilkoblet");
      if (!screenshot.isEmpty()) {
        support::saveScreenshot(box->screen()->grabWindow(0), screenshot + "-over-window");
        support::saveScreenshot(box, screenshot);
      }
      ModalDriver::clickButton("OK")(box);
    });
    startStation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 3000));
    EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");
    EXPECT_TRUE(overTheWindow);
  }

  // The error box showed the port error and, where there is one, the cause and its fix.
  void expectReported(const ModalDriver& driver, const std::string& cause) {
    const std::string text =
        ui::errorBoxText("COM Port Error: Unable to open com port on " + name_ + "\n" + formats::W(cause));
    EXPECT_TRUE(driver.seen()[0].shows(QString::fromStdString(formats::cp1252ToUtf8(text))))
        << driver.seen()[0].texts.join('|').toStdString();
  }

  // Told once: a few more retries that fail show nothing more.
  void expectToldOnce(const ModalDriver& driver) {
    QTest::qWait(200);
    EXPECT_EQ(driver.seen().size(), 1u);
    expectNotConnected();
  }

  // Once the cause is gone, the retry every search interval connects the reader.
  void expectConnectedAgain() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->ComPort1().connected(); }, 3000));
    EXPECT_EQ(f().lbusb->caption(), name_);
    EXPECT_TRUE(f().pnUsbok->isVisible());
    EXPECT_FALSE(f().LMDButton1->isVisible());
    EXPECT_TRUE(received(kAfterOpen199));
    EXPECT_EQ(f().btkanal->caption(), "199");
    sim.sendChip("1234566", "1234566", 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f().Edit1->caption() == "1234566"; }, 2000));
  }
};

TEST_F(RefusedOpen, ADeviceTheUserMayNotOpen) {
  plugInReader();
  // The device node of a user outside its group: no access at all.
  struct NodeMode {
    fs::path node;
    fs::perms mode = fs::status(node).permissions();
    ~NodeMode() { fs::permissions(node, mode); }
  } restore{sim.slavePath()};
  {
    FilePermissionsApply asAUser;
    fs::permissions(restore.node, fs::perms::none);
    if (opensForReadingAndWriting(restore.node.string())) {
      GTEST_SKIP() << "file permissions cannot be made to refuse this process";
    }
    ModalDriver driver(5, 3000);
    ASSERT_NO_FATAL_FAILURE(startRefused(driver, "reader-refused-open-error-box"));
    expectReported(driver, "Brukeren mangler tilgang til porten. Legg brukeren i gruppen dialout og logg inn på nytt.");
    expectNotConnected();
    support::saveScreenshot(w.get(), "reader-refused-open");
    expectToldOnce(driver);
    fs::permissions(restore.node, restore.mode);
  }
  expectConnectedAgain();
}

TEST_F(RefusedOpen, APortAnotherProgramHolds) {
  plugInReader();
  // A second station already has the reader.
  auto holder = std::make_unique<QSerialPort>(QString::fromStdString(dev_ + "/" + name_));
  ASSERT_TRUE(holder->open(QIODevice::ReadWrite)) << holder->errorString().toStdString();
  ModalDriver driver(5, 3000);
  ASSERT_NO_FATAL_FAILURE(startRefused(driver));
  expectReported(driver, "Porten brukes av et annet program.");
  expectNotConnected();
  expectToldOnce(driver);
  holder.reset();
  expectConnectedAgain();
}

TEST_F(RefusedOpen, AWrongDeviceFolder) {
  plugInReader();
  // A folder that exists but does not hold the port (a folder that does not exist at all is
  // named by the start-up check instead; see the next test).
  const std::string missing = roots_.path().toStdString() + "/no-dev";
  fs::create_directories(missing);
  qputenv("BRIKKESJEKK_DEV_ROOT", QByteArray::fromStdString(missing));
  ModalDriver driver(5, 3000);
  ASSERT_NO_FATAL_FAILURE(startRefused(driver));
  expectReported(driver, "Porten finnes ikke.");
  expectNotConnected();
  expectToldOnce(driver);
  // The search button does not report it a second time either.
  QTest::mouseClick(f().LMDButton1, Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_EQ(driver.seen().size(), 1u);
  expectNotConnected();
  fs::create_symlink(sim.slavePath(), missing + "/" + name_);
  expectConnectedAgain();
}

TEST_F(RefusedOpen, AMissingDeviceFolder) {
  plugInReader();
  const std::string missing = roots_.path().toStdString() + "/no-dev";
  qputenv("BRIKKESJEKK_DEV_ROOT", QByteArray::fromStdString(missing));
  // The start-up check names the variable and the station goes on with the default folder, where
  // this port does not exist: the open fails and is reported, whichever box comes first.
  ModalDriver driver(5, 3000);
  driver.then(ModalDriver::clickButton("OK")).then(ModalDriver::clickButton("OK"));
  startStation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 2; }, 5000));
  const auto shownIn = [&](const QString& part) {
    return std::count_if(driver.seen().begin(), driver.seen().end(), [&](const support::SeenDialog& box) {
      return std::any_of(box.texts.begin(), box.texts.end(), [&](const QString& t) { return t.contains(part); });
    });
  };
  EXPECT_EQ(shownIn(QStringLiteral("BRIKKESJEKK_DEV_ROOT")), 1);
  EXPECT_EQ(shownIn(QStringLiteral("Porten finnes ikke.")), 1);
  expectNotConnected();
  QTest::qWait(200);
  EXPECT_EQ(driver.seen().size(), 2u);
}

TEST_F(RefusedOpen, AReaderThatComesBackRefusedIsToldAgain) {
  startConnected();
  // Lost, then back behind a port that another program took meanwhile.
  sim.unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ComPort1().connected(); }, 3000));
  EXPECT_EQ(f().btkanal->caption(), "-");
  ModalDriver driver(5, 3000);
  driver.then(ModalDriver::clickButton("OK"));
  sim.plug();
  auto holder = std::make_unique<QSerialPort>(QString::fromStdString(dev_ + "/" + name_));
  ASSERT_TRUE(holder->open(QIODevice::ReadWrite));
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 3000));
  expectReported(driver, "Porten brukes av et annet program.");
  expectNotConnected();
  holder.reset();
  sim.clearReceived();
  expectConnectedAgain();
}

TEST_F(RefusedOpen, NoCodeShownWithoutAReader) {
  // Nothing plugged in at all: not a refused open, so no error box; but no code either.
  ModalDriver driver(5, 500);
  startStation();
  QTest::qWait(50);
  EXPECT_TRUE(driver.seen().empty());
  expectNotConnected();
  // A click on the code, or on a switch, sends nothing, says why, and puts no code on show.
  driver.then(ModalDriver::clickButton("OK")).then(ModalDriver::clickButton("OK"));
  QTest::mouseClick(f().btkanal, Qt::LeftButton);
  ASSERT_EQ(driver.handled(), 1);
  EXPECT_EQ(f().btkanal->caption(), "-");
  QTest::mouseClick(f().NLDOnOffSwitch1, Qt::LeftButton, {}, f().NLDOnOffSwitch1->thumbRect().center());
  ASSERT_EQ(driver.handled(), 2);
  EXPECT_EQ(f().btkanal->caption(), "-");
}

}  // namespace
