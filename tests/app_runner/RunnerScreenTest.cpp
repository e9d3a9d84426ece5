// The runner screen through the real windows: each verdict as the operator's window shows it,
// the timed reset, the keyboard staying with the operator, readable sizes, and where it opens as
// screens come and go.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OffscreenScreens.h"
#include "ServiceSimulator.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "support/ModalDriver.h"
#include "support/Operator.h"
#include "support/Screenshot.h"
#include "support/SimulatedServices.h"
#include "ui/BannerButton.h"
#include "ui/Colours.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"
#include "ui/RunnerColours.h"
#include "ui/RunnerWindow.h"
#include "ui/Text.h"
#include "support/StationStart.h"

namespace {

using formats::W;
using runnertest::kLaptop;
using runnertest::kSecond;

// UTF-8, as the services send it. 4123451 has an owner; 3500006 is too old with its battery
// replaced, 3500014 too old without; 1234 is a rental chip; 4123477 is known but carried by
// nobody.
constexpr const char* kFixture = R"({
  "users": [{"username": "ola", "password": "hemmelig"}],
  "events": [
    {"UID": 4711, "Name": "Testløp", "ArrangorName": "Ørsta IL", "participants": [
      {"startnummer": 101, "fornavn": "Åse", "etternavn": "Bjørnstad", "klubbnavn": "Ørsta IL",
       "chipid": "4123451", "erstafettdeltaker": "0", "sortering": "1", "etappenavn": ""},
      {"startnummer": 102, "fornavn": "Gammel", "etternavn": "Byttet", "klubbnavn": "Eldre IL",
       "chipid": "3500006", "erstafettdeltaker": "0", "sortering": "1", "etappenavn": ""},
      {"startnummer": 103, "fornavn": "Gammel", "etternavn": "Ubyttet", "klubbnavn": "Eldre IL",
       "chipid": "3500014", "erstafettdeltaker": "0", "sortering": "1", "etappenavn": ""},
      {"startnummer": 104, "fornavn": "Leie", "etternavn": "Brikke", "klubbnavn": "Arrangøren",
       "chipid": "1234", "erstafettdeltaker": "0", "sortering": "1", "etappenavn": ""}
    ]}
  ],
  "knownChips": ["4123477"],
  "replacedChips": ["3500006"]
})";

// Every view the runner screen painted, in order, and a picture of the first.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(ui::RunnerWindow* runner) : runner_(runner) { runner->installEventFilter(this); }
  ~PaintRecorder() override { runner_->removeEventFilter(this); }
  std::vector<ui::RunnerView> views;
  QImage firstPicture;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == runner_ && event->type() == QEvent::Paint && !grabbing_) {
      views.push_back(runner_->view());
      if (firstPicture.isNull()) {
        grabbing_ = true;
        firstPicture = runner_->grab().toImage();
        grabbing_ = false;
      }
    }
    return false;
  }

 private:
  ui::RunnerWindow* runner_;
  bool grabbing_ = false;
};

class RunnerScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emptyRoot_.isValid());
    ASSERT_TRUE(logRoot_.isValid());
    servicesim::ServiceSimulator::Options options;
    options.fixtureText = kFixture;
    sim = std::make_unique<servicesim::ServiceSimulator>(options);
    qputenv("BRIKKESJEKK_SYSFS_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_LOG_DIR", logRoot_.path().toUtf8());
    support::pointStationAt(*sim);
  }

  void TearDown() override {
    w.reset();
    sim.reset();
    qunsetenv("BRIKKESJEKK_RUNNER_SCREEN");
    runnertest::setScreens({kLaptop, kSecond});
  }

  void openStation() {
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    ASSERT_TRUE(support::showAndStart(*w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    f().cbeventuid->setCaption(W("4711-Testløp Ørsta IL"));
    f().edArruid->setCaption("4711");
  }

  const ui::MainForm& f() const { return w->controls(); }
  ui::RunnerWindow& runner() { return w->runnerWindow(); }

  // Clicked as the operator does, with the mouse.
  void clickRunnerButton() {
    QTest::mouseClick(f().btLoper, Qt::LeftButton);
    QApplication::processEvents();
  }

  QImage runnerPicture() { return runner().grab().toImage(); }

  // The colour of the operator's verdict: the verdict strip's panel on top, or the field's red
  // of a check-digit error.
  QColor operatorVerdictColour() const {
    if (f().Edit1->caption().ends_with(" Sjekksifferfeil")) return f().Edit1->color();
    if (f().pnUgyldig->isVisible()) return f().pnUgyldig->color();
    if (f().pnOk->isVisible()) return f().pnOk->color();
    return ui::kMoneyGreen;
  }

  // The height of the verdict word's letters as painted: the rows of the verdict area that hold
  // the text colour.
  int paintedVerdictHeight() {
    const QImage image = runnerPicture();
    const QColor ink = ui::readableTextColour(ui::runnerBackground(runner().view().tone));
    const QRect area = runner().verdictRect().intersected(image.rect());
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixelColor(x, y) == ink) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
      }
    }
    return top < 0 ? 0 : bottom - top + 1;
  }

  void screenshot(const QString& name) { support::saveScreenshot(QPixmap::fromImage(runnerPicture()), name); }

  QTemporaryDir emptyRoot_;
  QTemporaryDir logRoot_;
  std::unique_ptr<servicesim::ServiceSimulator> sim;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
};

TEST_F(RunnerScreen, EachVerdictReadsAsTheOperatorsWindowShowsIt) {
  openStation();
  clickRunnerButton();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&runner()));
  EXPECT_EQ(runner().view(), ui::waitingRunnerView());
  screenshot(QStringLiteral("runner-waiting"));

  struct Row {
    const char* shot;
    std::string chip;
    std::string packet;  // a reading from the reader instead of a typed number
    std::string verdict;
    std::vector<std::string> lines;
    std::string warning;
    // The operator's window shows the reason the runner screen gives.
    ui::BannerButton* reasonShown;
  };
  const Row rows[] = {
      {"runner-valid", "4123451", "", "OK", {"Startnr: 101", W("Åse Bjørnstad")}, "", f().bt_brikke_alder_ok},
      {"runner-rental", "1234", "", W("OK – leiebrikke"), {"Startnr: 104", "Leie Brikke"}, "", nullptr},
      {"runner-old-replaced", "3500006", "", "OK", {"Startnr: 102", "Gammel Byttet"}, "", f().btBatteri_er_bytett},
      {"runner-too-old", "3500014", "", "IKKE GYLDIG BRIKKE", {"For gammel brikke", "Ikke byttet batteri"}, "",
       f().bt_batteri_er_ikke_byttet},
      {"runner-unknown-owner", "4123477", "", "IKKE GYLDIG BRIKKE", {W("Ukjent brikke – gå til sekretariatet")}, "",
       nullptr},
      {"runner-check-digit", "1234567", "", "IKKE GYLDIG BRIKKE", {"Sjekksifferfeil"}, "", nullptr},
      // Last: the voltage banner of a reading stays in the operator's window until the field is
      // left or the display reset, and so it does on the runner's.
      {"runner-low-voltage", "", "N4123451\tV250\tS4123451", "OK", {"Startnr: 101", W("Åse Bjørnstad")},
       "For lav spenning", f().btBatteri_er_Ikke_ok},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shot);
    PaintRecorder recorder(&runner());
    if (r.packet.empty()) {
      support::typeAndEnter(f().Edit1, r.chip);
    } else {
      f().NLDOnOffSwitch1->setOff(false);
      w->ComDataPacket1Packet(r.packet);
      f().NLDOnOffSwitch1->setOff(true);
    }
    const ui::RunnerView& v = runner().view();
    EXPECT_EQ(v.verdict, r.verdict);
    EXPECT_EQ(v.lines, r.lines);
    EXPECT_EQ(v.warning, r.warning);
    EXPECT_EQ(v.status, "");
    if (r.reasonShown != nullptr) EXPECT_TRUE(r.reasonShown->isVisible()) << r.reasonShown->objectName().toStdString();

    // The same colour on both screens, taken from the pixels of the runner's.
    const QImage picture = runnerPicture();
    EXPECT_EQ(picture.pixelColor(4, 4), operatorVerdictColour());
    if (!r.warning.empty()) {
      EXPECT_EQ(picture.pixelColor(4, picture.height() - 4), f().btBatteri_er_Ikke_ok->color());
    }
    screenshot(QString::fromLatin1(r.shot));

    // Each lookup showed the verdict so far with "Sjekker…" before its answer; the battery
    // journal's question shows no verdict at all.
    if (r.chip != "1234567") {
      ASSERT_GE(recorder.views.size(), 2u);
      EXPECT_EQ(recorder.views.back(), v);
      bool checkingShown = false;
      for (const ui::RunnerView& seen : recorder.views) checkingShown |= seen.status == W("Sjekker…");
      EXPECT_TRUE(checkingShown);
      if (r.chip.starts_with("35")) {
        EXPECT_EQ(recorder.views.front().tone, ui::RunnerTone::Checking);
        EXPECT_EQ(recorder.firstPicture.pixelColor(4, 4), f().bt_sjekkerbatteribytte->color());
      } else {
        // These chips pass the age test: green so far, whatever the owner lookup then finds.
        EXPECT_EQ(recorder.views.front().status, W("Sjekker…"));
        EXPECT_EQ(recorder.firstPicture.pixelColor(4, 4), f().pnOk->color());
      }
      if (r.chip == "4123451" || r.chip == "3500006") {
        const char* name = r.chip == "4123451" ? "runner-checking" : "runner-checking-journal";
        support::saveScreenshot(QPixmap::fromImage(recorder.firstPicture), QString::fromLatin1(name));
      }
    }
  }
}

TEST_F(RunnerScreen, TheTimedResetBringsTheWaitingScreen) {
  openStation();
  clickRunnerButton();
  support::typeAndEnter(f().Edit1, "4123451");
  ASSERT_EQ(runner().view().tone, ui::RunnerTone::Valid);
  w->Timer1Timer();
  EXPECT_EQ(f().lbStartnr->caption(), W("Legg på ny brikke"));
  EXPECT_EQ(runner().view(), ui::waitingRunnerView());
  EXPECT_EQ(runnerPicture().pixelColor(4, 4), ui::kMoneyGreen);
}

TEST_F(RunnerScreen, TheKeyboardStaysWithTheOperatorsWindow) {
  openStation();
  f().Edit1->setFocus();
  clickRunnerButton();
  ASSERT_TRUE(runner().isVisible());
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activeWindow(), w.get());
  EXPECT_EQ(QApplication::focusWidget(), f().Edit1);
  EXPECT_FALSE(runner().isActiveWindow());
  // A chip typed right after goes into the field and is checked.
  support::typeAndEnter(f().Edit1, "4123451");
  QTest::qWait(50);
  EXPECT_EQ(runner().view().verdict, "OK");
  EXPECT_EQ(QApplication::activeWindow(), w.get());
  EXPECT_FALSE(runner().isActiveWindow());
  // Asked to activate it outright, the keyboard still comes back to the operator.
  runner().activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == w.get(); }));
}

TEST_F(RunnerScreen, TheVerdictWordIsAnEighthOfTheScreenHighOrMore) {
  openStation();
  clickRunnerButton();
  for (const char* chip : {"4123451", "4123477"}) {
    SCOPED_TRACE(chip);
    support::typeAndEnter(f().Edit1, chip);
    EXPECT_GE(runner().verdictPixelSize() * 8, runner().height());
    EXPECT_GE(paintedVerdictHeight() * 8, runner().height());
  }
  // As a window on the laptop, its height counts.
  runnertest::setScreens({kLaptop});
  ASSERT_FALSE(runner().isFullScreen());
  w->Timer1Timer();
  runner().repaint();
  EXPECT_GE(paintedVerdictHeight() * 8, runner().height());
  screenshot(QStringLiteral("runner-window-waiting"));
}

TEST_F(RunnerScreen, FullScreenOnTheSecondScreenAndAWindowOnTheFirstWhenItIsUnplugged) {
  openStation();
  clickRunnerButton();
  ASSERT_TRUE(runner().isVisible());
  EXPECT_TRUE(f().btLoper->isChecked());
  EXPECT_TRUE(runner().isFullScreen());
  EXPECT_EQ(runner().screen()->name(), kSecond.name);
  EXPECT_EQ(runner().geometry(), kSecond.geometry);
  support::typeAndEnter(f().Edit1, "4123451");
  // The operator's window with its button pressed in, in the top strip beside the hand button.
  support::saveScreenshot(w.get(), QStringLiteral("runner-operator-window"));

  // The two screens as a person would see them side by side, at half size.
  {
    const QRect desktop = kLaptop.geometry.united(kSecond.geometry);
    QImage layout(desktop.size() / 2, QImage::Format_RGB32);
    layout.fill(QColor(0x30, 0x30, 0x30));
    QPainter p(&layout);
    p.scale(0.5, 0.5);
    p.drawPixmap(w->geometry().topLeft(), w->grab());
    p.drawPixmap(runner().geometry().topLeft(), runner().grab());
    p.setPen(QPen(Qt::white, 4));
    p.drawRect(kLaptop.geometry);
    p.drawRect(kSecond.geometry);
    p.end();
    support::saveScreenshot(QPixmap::fromImage(layout), QStringLiteral("runner-two-screens"));
  }

  // The second screen unplugged: a window on the first, beside the operator's, which keeps the
  // keyboard.
  runnertest::setScreens({kLaptop});
  ASSERT_EQ(QGuiApplication::screens().size(), 1);
  EXPECT_TRUE(runner().isVisible());
  EXPECT_FALSE(runner().isFullScreen());
  EXPECT_EQ(runner().screen()->name(), kLaptop.name);
  EXPECT_TRUE(kLaptop.geometry.contains(runner().geometry()));
  EXPECT_FALSE(runner().geometry().intersects(w->frameGeometry()));
  EXPECT_EQ(runner().view().verdict, "OK");
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == w.get(); }));

  // Plugged in again: back to full screen there.
  runnertest::setScreens({kLaptop, kSecond});
  EXPECT_TRUE(runner().isFullScreen());
  EXPECT_EQ(runner().screen()->name(), kSecond.name);

  // The operator's window dragged onto that screen: the runner's gives way to the other one.
  const QPoint home = w->pos();
  w->move(kSecond.geometry.topLeft() + QPoint(40, 40));
  ASSERT_TRUE(QTest::qWaitFor([this] { return w->screen()->name() == kSecond.name; }));
  EXPECT_TRUE(QTest::qWaitFor([this] { return runner().screen()->name() == kLaptop.name; }));
  EXPECT_TRUE(runner().isFullScreen());
  w->move(home);
  ASSERT_TRUE(QTest::qWaitFor([this] { return w->screen()->name() == kLaptop.name; }));
  EXPECT_TRUE(QTest::qWaitFor([this] { return runner().screen()->name() == kSecond.name; }));

  // The button closes it; closed by the desktop instead, the button comes out as well.
  clickRunnerButton();
  EXPECT_FALSE(runner().isVisible());
  EXPECT_FALSE(f().btLoper->isChecked());
  clickRunnerButton();
  ASSERT_TRUE(f().btLoper->isChecked());
  runner().close();
  EXPECT_FALSE(f().btLoper->isChecked());
}

TEST_F(RunnerScreen, TheVariableOpensItAtStartOnTheScreenItNames) {
  struct Row {
    const char* value;
    bool open;
    bool fullScreen;
    QString screen;
  };
  const Row rows[] = {
      {"1", true, true, kSecond.name},
      {"0", true, false, kLaptop.name},
      // Not a screen number: the start-up check reports it and the station runs without it.
      {"andre", false, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    qputenv("BRIKKESJEKK_RUNNER_SCREEN", r.value);
    w.reset();
    // A value that is no screen number is reported once, in a message box, as the window opens.
    support::ModalDriver driver;
    driver.then(support::ModalDriver::clickButton("OK"));
    openStation();
    EXPECT_EQ(runner().isVisible(), r.open);
    EXPECT_EQ(f().btLoper->isChecked(), r.open);
    if (!r.open) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 5000));
      ASSERT_EQ(w->configurationProblems().size(), 1u);
      EXPECT_EQ(w->configurationProblems()[0].variable, "BRIKKESJEKK_RUNNER_SCREEN");
      continue;
    }
    EXPECT_EQ(runner().isFullScreen(), r.fullScreen);
    EXPECT_EQ(runner().screen()->name(), r.screen);
    if (!r.fullScreen) EXPECT_FALSE(runner().geometry().intersects(w->frameGeometry()));
    EXPECT_EQ(QApplication::activeWindow(), w.get());
  }
}

}  // namespace
