// The demo as a volunteer tries it: the reader panel's buttons place chips on the simulated
// reader, and the station, reading the pseudo-terminal and asking the simulated services with the
// demo data, shows for each chip what its button says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "support/StationStart.h"
#include "ServiceSimulator.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "reader/TComPort.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/SimulatedServices.h"
#include "tools/readerpanel/DemoChips.h"
#include "tools/readerpanel/ReaderPanel.h"
#include "tools/readersim/ReaderSimulator.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ImageButton.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

namespace {

using namespace std::chrono_literals;
using formats::W;

// Expected owner-panel colours: green when an owner was found, red when unknown or not found, and
// light red for the too-old chip whose battery was replaced.
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLightRed(0xFF, 0x80, 0x80);

// Each test builds its own temporary roots, a service simulator on the demo data, the reader
// simulator shown as a USB adapter under those roots, the panel, and a running station connected
// to the reader.
class DemoReaderPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(roots_.isValid());
    servicesim::ServiceSimulator::Options options;
    // The demo data file path comes from the BRIKKESJEKK_DEMO_DATA macro.
    options.fixtureFile = BRIKKESJEKK_DEMO_DATA;
    services = std::make_unique<servicesim::ServiceSimulator>(options);
    const std::string sysfs = (roots_.path() + "/sys").toStdString();
    const std::string dev = (roots_.path() + "/dev").toStdString();
    // Both roots are set before the station is created, so its discovery reads the fake tree and
    // not /sys.
    qputenv("BRIKKESJEKK_SYSFS_ROOT", QByteArray::fromStdString(sysfs));
    qputenv("BRIKKESJEKK_DEV_ROOT", QByteArray::fromStdString(dev));
    support::pointStationAt(*services);
    // These timings are static and so shared by every station. Shortening them speeds up the waits
    // below, and TearDown puts back 50 ms and 2000 ms.
    app::TfBrenuReridavuzuv::readerCommandPause = 2ms;
    app::TfBrenuReridavuzuv::readerSearchInterval = 40ms;
    // The process id in the port name keeps test processes running at the same time from clashing.
    reader.presentAsUsb(sysfs, dev, "ttyUSBpanel" + std::to_string(::getpid()));

    panel = std::make_unique<readerpanel::ReaderPanel>(reader);
    panel->show();
    // The panel must be on screen before the tests click its buttons.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
    // The station has to hold the port before the reader's answer can reach it.
    ASSERT_TRUE(w->ComPort1().connected());
    // "ECU" in lbusb2 means the station has heard from the reader, so the link works both ways
    // before any test begins.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f().lbusb2->caption() == "ECU"; }, 5000));
  }

  // The station is destroyed before the panel and reader it reads from, then the shared timings
  // are restored.
  void TearDown() override {
    w.reset();
    panel.reset();
    app::TfBrenuReridavuzuv::readerCommandPause = 50ms;
    app::TfBrenuReridavuzuv::readerSearchInterval = 2000ms;
  }

  // Shorthand for the station's controls, read by every assertion.
  const ui::MainForm& f() const { return w->controls(); }

  // Uses EXPECT rather than ASSERT so it can return nullptr. Callers that go on to use the button
  // check it themselves.
  QPushButton* button(const char* name) const {
    auto* b = panel->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }

  // Event 4711 chosen with the arrow keys, as the operator chooses it.
  void chooseDemoEvent() {
    // The combo box takes keys only while the station's window is active and the box has focus.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ui::ComboBox* box = f().cbeventuid;
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 2000));
    // One Down press picks the demo event, and its id 4711 must then show in edArruid.
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(f().edArruid->caption(), "4711");
  }

  // Clicks a panel button and waits for the check the chip starts to end: with an event chosen,
  // the station starts its countdown bar as the check's last step (the timed reset too, unless
  // the check offers the registration entry).
  void placeChip(QPushButton* chipButton) {
    // Both timers are stopped and Edit1 emptied, so Timer2 turning on can only come from the check
    // this click starts.
    w->Timer1.setEnabled(false);
    w->Timer2.setEnabled(false);
    f().Edit1->setCaption("");
    QTest::mouseClick(chipButton, Qt::LeftButton);
    // Up to ten seconds are allowed for the station to read the packet, ask the services and
    // finish the check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Timer2.enabled(); }, 10000)) << "no check ended";
  }

  // Declared first, so it is destroyed last, after everything that lives under its roots.
  QTemporaryDir roots_;
  std::unique_ptr<servicesim::ServiceSimulator> services;
  readersim::ReaderSimulator reader;
  std::unique_ptr<readerpanel::ReaderPanel> panel;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};

// The rows hold, for each panel button, its label and what the station must show once that chip is
// read.
TEST_F(DemoReaderPanel, EachDemoChipShowsWhatItsButtonSays) {
  chooseDemoEvent();
  struct Row {
    const char* button;
    std::string caption;  // the button's label
    std::string chip;     // lands in the chip number field
    std::string startnr;  // the owner panel's first line
    QColor owner;         // the owner panel's colour
    bool ok;              // the verdict strip: pnOk, else pnUgyldig
    // An extra per-row check for the controls that tell the cases apart.
    std::function<bool(const ui::MainForm&)> shows;
  };
  // Each owner and verdict below comes from the demo data on the services side.
  const std::vector<Row> rows = {
      {"chip4123451", "Eier funnet (4123451)", "4123451", "101", kGreen, true,
       [](const ui::MainForm& f) { return f.bt_brikke_alder_ok->isVisible() && f.lbfornavn->caption() == W("Åse"); }},
      {"chip4123501", "Stafettetappe (4123501)", "4123501", "105-Etappe: 2", kGreen, true,
       [](const ui::MainForm& f) { return f.lbfornavn->caption() == "Siri"; }},
      {"chip4123477", "Ingen eier (4123477)", "4123477", "Ukjent", kRed, false,
       [](const ui::MainForm& f) { return f.lbukjent->isVisible() && f.edukjent->isVisible(); }},
      {"chip4123485", "Ukjent for tjenesten (4123485)", "4123485", "Ikke funnet", kRed, true,
       [](const ui::MainForm& f) { return !f.lbukjent->isVisible(); }},
      {"chip1234", "Leiebrikke (1234)", "1234", "106", kGreen, true,
       [](const ui::MainForm& f) { return f.lbLbrikkenerok->caption() == "Leiebrikke Ok"; }},
      {"chip3500006", "For gammel, batteri byttet (3500006)", "3500006", "103-Etappe: 3", kLightRed, true,
       [](const ui::MainForm& f) {
         return f.btBrikken_er_for_gammel->isVisible() && f.btBatteri_er_bytett->isVisible();
       }},
      {"chip3500014", "For gammel, batteri ikke byttet (3500014)", "3500014", "Ukjent", kRed, false,
       [](const ui::MainForm& f) {
         return f.btBrikken_er_for_gammel->isVisible() && f.bt_batteri_er_ikke_byttet->isVisible();
       }},
  };
  // The demo list has one chip more, the low-voltage chip, which is checked separately below.
  ASSERT_EQ(readerpanel::demoChips().size(), rows.size() + 1);  // and the low battery below
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    QPushButton* b = button(row.button);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text().toStdString(), row.caption);
    // placeChip clears Edit1 first, so the value checked next belongs to this row's chip.
    placeChip(b);
    EXPECT_EQ(f().Edit1->caption(), row.chip);
    EXPECT_EQ(f().lbStartnr->caption(), row.startnr);
    EXPECT_EQ(f().pnEier->color(), row.owner);
    EXPECT_EQ(f().pnOk->isVisible(), row.ok);
    EXPECT_EQ(f().pnUgyldig->isVisible(), !row.ok);
    EXPECT_TRUE(row.shows(f()));
    // The screenshot is taken at the too-old-but-replaced state.
    if (std::string(row.button) == "chip3500006") support::saveScreenshot(w.get(), "demo-station-old-replaced");
  }

  // The low battery shows with the battery voltage switch on; the owner is found all the same.
  f().NLDOnOffSwitch1->setOff(false);
  // With the voltage switch on, the low chip's reading of 280 is below the 295 threshold.
  QPushButton* low = button("chip4123469");
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->text().toStdString(), "Lav spenning (4123469)");
  placeChip(low);
  EXPECT_EQ(f().Edit1->caption(), "4123469");
  EXPECT_TRUE(f().btBatteri_er_Ikke_ok->isVisible());
  // The caption carries the voltage from the chip packet.
  EXPECT_EQ(f().btBatteri_er_Ikke_ok->caption(), "For lav Spenning:280");
  // A low battery does not stop the owner lookup.
  EXPECT_EQ(f().lbStartnr->caption(), "102");
  support::saveScreenshot(panel.get(), "reader-panel");
}

// The panel's free entry fields are found by object name.
TEST_F(DemoReaderPanel, FreeEntrySendsWhatIsTypedAndRefusesAVoltageThatIsNoNumber) {
  chooseDemoEvent();
  f().NLDOnOffSwitch1->setOff(false);
  auto* chip = panel->findChild<QLineEdit*>("chipNumber");
  auto* real = panel->findChild<QLineEdit*>("realNumber");
  auto* voltage = panel->findChild<QLineEdit*>("voltage");
  auto* status = panel->findChild<QLabel*>("status");
  ASSERT_TRUE(chip && real && voltage && status);

  // Chip number and real number apart: the age test takes the real one (too old here).
  chip->setText("1234566");
  // The real number differs from the chip number, and ektebrikkenr must take the real one.
  real->setText("3100000");
  voltage->setText("310");
  placeChip(button("send"));
  EXPECT_EQ(f().Edit1->caption(), "1234566");
  EXPECT_EQ(w->ektebrikkenr, "3100000");
  EXPECT_EQ(f().btBatteri_er_ok->caption(), "Spenning:310");
  // The real number 3100000 is the one the age test calls too old.
  EXPECT_TRUE(f().btBrikken_er_for_gammel->isVisible());
  // The status line confirms exactly what was sent.
  EXPECT_EQ(status->text(), QStringLiteral("Sendt brikke 1234566, ekte nummer 3100000, spenning 310."));

  // Enter in the entry sends too; an empty real number is the chip number.
  real->clear();
  // 7 is below the threshold, so the low-voltage button shows it.
  voltage->setText("7");
  // The same end-of-check signal as placeChip, started by Return in the voltage field instead of a
  // click.
  w->Timer1.setEnabled(false);
  w->Timer2.setEnabled(false);
  QTest::keyClick(voltage, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->Timer2.enabled(); }, 10000));
  EXPECT_EQ(w->ektebrikkenr, "1234566");
  EXPECT_EQ(f().btBatteri_er_Ikke_ok->caption(), "For lav Spenning:7");

  // Refused entries send nothing: the station's field keeps its text.
  const struct {
    const char* chip;
    const char* voltage;
    QString status;
  } refused[] = {
      {"4123451", "abc", QStringLiteral("Spenningen må være et helt tall fra 0 til 999.")},
      {"4123451", "1000", QStringLiteral("Spenningen må være et helt tall fra 0 til 999.")},
      {"4123451", "-1", QStringLiteral("Spenningen må være et helt tall fra 0 til 999.")},
      {"4123451", "", QStringLiteral("Spenningen må være et helt tall fra 0 til 999.")},
      {"  ", "300", QStringLiteral("Skriv et brikkenummer.")},
  };
  for (const auto& row : refused) {
    chip->setText(row.chip);
    voltage->setText(row.voltage);
    QTest::mouseClick(button("send"), Qt::LeftButton);
    EXPECT_EQ(status->text(), row.status) << row.voltage;
  }
  // Waits long enough for any wrongly sent packet to arrive, so an unchanged Edit1 proves nothing
  // was sent.
  QTest::qWait(300);
  EXPECT_EQ(f().Edit1->caption(), "1234566");
}

// Unplug and plug must reach the station as a lost and regained port, and noise sent between
// packets must leave the station unchanged.
TEST_F(DemoReaderPanel, UnplugAndPlugReachTheStationAndNoiseIsDropped) {
  chooseDemoEvent();
  support::ModalDriver driver(5, 500);
  QPushButton* unplug = button("unplug");
  QPushButton* plug = button("plug");
  QPushButton* first = button("chip4123451");
  EXPECT_TRUE(unplug->isEnabled());
  EXPECT_FALSE(plug->isEnabled());

  QTest::mouseClick(unplug, Qt::LeftButton);
  EXPECT_FALSE(reader.plugged());
  // The station notices the unplug on its own, without any test action.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ComPort1().connected(); }, 5000));
  EXPECT_EQ(f().lbusb->caption(), W("Ikke tilkoblet"));
  // Nothing can be placed on an unplugged reader.
  EXPECT_FALSE(unplug->isEnabled());
  EXPECT_TRUE(plug->isEnabled());
  // While unplugged, every button that sends to the reader is disabled.
  EXPECT_FALSE(first->isEnabled());
  EXPECT_FALSE(button("noise")->isEnabled());
  EXPECT_FALSE(button("send")->isEnabled());
  support::saveScreenshot(panel.get(), "reader-panel-unplugged");

  QTest::mouseClick(plug, Qt::LeftButton);
  EXPECT_TRUE(reader.plugged());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->ComPort1().connected(); }, 5000));
  // After plugging back in, the station reconnects and hears from the reader again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().lbusb2->caption() == "ECU"; }, 5000));
  EXPECT_TRUE(first->isEnabled());

  // Bursts of noise between packets change nothing on the station, and the next chip reads whole.
  for (int i = 0; i < 5; ++i) QTest::mouseClick(button("noise"), Qt::LeftButton);
  // Gives the noise time to arrive; Edit1 still showing "0" means no chip was read from it.
  QTest::qWait(200);
  EXPECT_EQ(f().Edit1->caption(), "0");
  placeChip(first);
  EXPECT_EQ(f().Edit1->caption(), "4123451");
  EXPECT_EQ(w->ektebrikkenr, "4123451");
  // The driver recorded nothing while the noise and the chip were handled.
  EXPECT_TRUE(driver.seen().empty());
}

// Commands run as script lines also update the panel's buttons, as clicks do.
TEST_F(DemoReaderPanel, ScriptCommandsFromTheFifoShowOnThePanel) {
  EXPECT_EQ(panel->runCommand("unplug"), "unplugged");
  EXPECT_FALSE(button("chip4123451")->isEnabled());
  EXPECT_TRUE(button("plug")->isEnabled());
  EXPECT_EQ(panel->runCommand("plug").value_or("").rfind("plugged in at ", 0), 0u);
  EXPECT_TRUE(button("chip4123451")->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().lbusb2->caption() == "ECU"; }, 5000));
  // Timer1 is stopped so the read chip number stays in Edit1 long enough to be checked.
  w->Timer1.setEnabled(false);
  EXPECT_EQ(panel->runCommand("chip 4123469 4123469 300"), "sent chip 4123469 real 4123469 voltage 300");
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Edit1->caption() == "4123469"; }, 5000));
  // quit gives nullopt, the same as in the simulator's own command handling.
  EXPECT_EQ(panel->runCommand("quit"), std::nullopt);
}

// With a fixed seed the 500 bursts are the same on every run. Each must be 64 to 192 bytes long
// and contain neither STX nor ETX, while still covering the lowest bytes and 0xFF.
TEST(ReaderPanelNoise, BurstsAreOfBoundedLengthAndNeverHoldTheDelimiters) {
  std::mt19937 random(13);
  std::size_t shortest = 1000, longest = 0;
  bool lowBytes = false, highBytes = false;
  for (int i = 0; i < 500; ++i) {
    const std::string burst = readerpanel::ReaderPanel::noiseBurst(random);
    shortest = std::min(shortest, burst.size());
    longest = std::max(longest, burst.size());
    EXPECT_EQ(burst.find_first_of(std::string("\x02\x03", 2)), std::string::npos);
    for (unsigned char c : burst) {
      lowBytes = lowBytes || c < 2;
      highBytes = highBytes || c == 0xFF;
    }
  }
  EXPECT_GE(shortest, 64u);
  EXPECT_LE(longest, 192u);
  EXPECT_TRUE(lowBytes && highBytes);  // the whole byte range but the two delimiters
}

// The demo runs the panel as its own program with the FIFO on its stdin: a script's line reaches
// the pseudo-terminal, and SIGTERM (the station closed) ends it with its device tree removed.
TEST(ReaderPanelProgram, ServesScriptLinesAndEndsCleanlyOnTerm) {
  // The program is run offscreen, so no display is needed.
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.start(BRIKKESJEKK_READERPANEL_PROGRAM, {});
  ASSERT_TRUE(program.waitForStarted(10000));
  QString sysfs, dev, slave;
  QByteArray out;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // The program prints its roots and its slave path on stdout. Output is collected until a "slave
  // " line ends in a newline, so a path cut off mid-line is never used.
  while (slave.isEmpty() && std::chrono::steady_clock::now() < deadline) {
    program.waitForReadyRead(500);
    out += program.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n')) {
      // 23 and 21 are the lengths of the prefixes "BRIKKESJEKK_SYSFS_ROOT=" and
      // "BRIKKESJEKK_DEV_ROOT=", and 6 is the length of "slave ".
      if (line.startsWith("BRIKKESJEKK_SYSFS_ROOT=")) sysfs = QString::fromUtf8(line.mid(23));
      if (line.startsWith("BRIKKESJEKK_DEV_ROOT=")) dev = QString::fromUtf8(line.mid(21));
      if (line.startsWith("slave ") && out.endsWith('\n')) slave = QString::fromUtf8(line.mid(6));
    }
  }
  ASSERT_FALSE(slave.isEmpty()) << out.toStdString();
  // The program presents its reader as ttyUSB0 in both trees.
  EXPECT_TRUE(QDir(sysfs + "/class/tty/ttyUSB0").exists());
  EXPECT_TRUE(QFileInfo(dev + "/ttyUSB0").isSymLink());

  // The slave is opened before the command is written, so the packet has a reader waiting for it.
  const int port = ::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(port, 0);
  program.write("chip 4123451 4123451 300\n");
  ASSERT_TRUE(program.waitForBytesWritten(10000));
  const std::string expected = readersim::ReaderSimulator::chipPacket("4123451", "4123451", 300);
  std::string got;
  while (got.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
    pollfd p{port, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(port, buf, sizeof buf);
    if (n > 0) got.append(buf, std::size_t(n));
  }
  ::close(port);
  // The stdin line must come out as exactly the simulator's chip packet.
  EXPECT_EQ(got, expected);

  // terminate sends SIGTERM. The program must exit normally with code 0, having removed both of
  // its trees.
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_FALSE(QDir(sysfs).exists());
  EXPECT_FALSE(QDir(dev).exists());
}

}  // namespace
