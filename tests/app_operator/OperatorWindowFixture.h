// A main window with a simulated reader plugged in (a pseudo-terminal presented as a USB reader)
// and the three service hosts simulated on loopback, event 4711 chosen as the operator chooses it.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/StationStart.h"
#include "ServiceSimulator.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "reader/TComPort.h"
#include "tools/readersim/ReaderSimulator.h"
#include <QPushButton>

#include "support/SimulatedServices.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Gauge.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

namespace operatortest {

using namespace std::chrono_literals;

// Chip 4123451 belongs to start number 101; 4123477 and 4123485 are known to the service but
// carried by nobody; start number 102 carries no chip yet.
inline constexpr const char* kFixture = R"({
  "users": [{"username": "ola", "password": "hemmelig"}],
  "events": [
    {"UID": 4711, "Name": "Testløp", "ArrangorName": "Ørsta IL", "participants": [
      {"startnummer": 101, "fornavn": "Åse", "etternavn": "Bjørnstad", "klubbnavn": "Ørsta IL",
       "chipid": "4123451", "erstafettdeltaker": "0"},
      {"startnummer": 102, "fornavn": "Per", "etternavn": "Berg", "klubbnavn": "Bækkelaget SK",
       "chipid": "", "erstafettdeltaker": "0"}
    ]},
    {"UID": 4712, "Name": "Nattløp", "ArrangorName": "Ørsta IL", "participants": []}
  ],
  "knownChips": ["4123477", "4123485"],
  "replacedChips": []
})";

class OperatorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(roots_.isValid());
    const std::string sysfs = (roots_.path() + "/sys").toStdString();
    const std::string dev = (roots_.path() + "/dev").toStdString();
    qputenv("BRIKKESJEKK_SYSFS_ROOT", QByteArray::fromStdString(sysfs));
    qputenv("BRIKKESJEKK_DEV_ROOT", QByteArray::fromStdString(dev));
    app::TfBrenuReridavuzuv::readerCommandPause = 2ms;
    app::TfBrenuReridavuzuv::readerSearchInterval = 40ms;
    reader.presentAsUsb(sysfs, dev, "ttyUSBop" + std::to_string(::getpid()));

    servicesim::ServiceSimulator::Options options;
    options.fixtureText = kFixture;
    services = std::make_unique<servicesim::ServiceSimulator>(options);
    support::pointStationAt(*services);

    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
    activate();
    ASSERT_TRUE(w->ComPort1().connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f().lbusb2->caption() == "ECU"; }, 2000));
    f().NLDOnOffEmit->setOff(true);  // the journal is not what these tests are about

    // Event 4711, picked with the arrow keys.
    click(f().cbeventuid);
    QTest::keyClick(f().cbeventuid, Qt::Key_Down);
    ASSERT_EQ(f().edArruid->caption(), "4711");
  }

  void TearDown() override {
    w.reset();
    services.reset();
    app::TfBrenuReridavuzuv::readerCommandPause = 50ms;
    app::TfBrenuReridavuzuv::readerSearchInterval = 2000ms;
  }

  const ui::MainForm& f() const { return w->controls(); }

  void activate() {
    if (w->isActiveWindow()) return;
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }

  // A left click into a control, as the operator makes it.
  void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

  // Keys typed where the keyboard focus is, or into the active window when no control has it.
  void typeKeys(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
  void pressKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
  QWidget* keyboardTarget() const { return QApplication::focusWidget(); }

  // A chip number typed into the field, then Enter.
  void typeChip(const QString& chip) {
    click(f().Edit1);
    f().Edit1->selectAll();
    typeKeys(chip);
    pressKey(Qt::Key_Return);
  }

  // A chip placed on the reader; waits until its check has settled the verdict panels.
  bool readChip(const std::string& chip, int voltage = 300) {
    f().pnOk->hide();
    f().pnUgyldig->hide();
    reader.sendChip(chip, chip, voltage);
    return QTest::qWaitFor(
        [&] { return f().Edit1->caption() == chip && (f().pnOk->isVisible() || f().pnUgyldig->isVisible()); },
        3000);
  }

  bool entryShown() const {
    return f().lbukjent->isVisible() && f().edukjent->isVisible() && f().btukjent->isVisible();
  }

  QTemporaryDir roots_;
  readersim::ReaderSimulator reader;
  std::unique_ptr<servicesim::ServiceSimulator> services;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};

inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kGreen(0x00, 0x80, 0x00);

}  // namespace operatortest
