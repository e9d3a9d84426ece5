// The practice station as a club trains with it: started with the simulators and the demo data,
// a demo chip placed through the reader panel, the verdict seen, and after the station ends no
// helper left running and no temporary folder left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/PracticeMode.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "support/Screenshot.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "support/StationStart.h"

namespace {

using namespace std::chrono_literals;
using formats::W;

// True once `pid` no longer runs: gone, or a zombie left to whoever reaps orphans here.
bool ended(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || text.mid(close + 2, 1) == "Z";
}

// The process IDs of the children of `pid`, over all its threads.
std::vector<qint64> childrenOf(qint64 pid) {
  std::vector<qint64> children;
  QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
  while (tasks.hasNext()) {
    QFile file(tasks.next() + QStringLiteral("/children"));
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& id : file.readAll().split(' ')) {
      if (!id.trimmed().isEmpty()) children.push_back(id.trimmed().toLongLong());
    }
  }
  return children;
}

// Every entry left under `dir`, for a failure message; empty when nothing is.
QStringList leftIn(const QString& dir) {
  QStringList left;
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  while (it.hasNext()) left << it.next();
  return left;
}

// The practice log's text, once it holds a line for `chip`.
QString waitForLogLine(const QString& folder, const QString& chip) {
  QString text;
  (void)QTest::qWaitFor(
      [&] {
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("checks-*.csv")}, QDir::Files)) {
          QFile log(file.filePath());
          if (log.open(QIODevice::ReadOnly)) text = QString::fromUtf8(log.readAll());
        }
        return text.contains(QLatin1Char(';') + chip + QLatin1Char(';'));
      },
      20000);
  return text;
}

class PracticeMode : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid() && home_.isValid());
    // The helpers make their temporary folders under TMPDIR, so whatever is left there after the
    // station ends is theirs.
    qputenv("TMPDIR", temp_.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + QStringLiteral("/data")).toUtf8());
    // Qt would otherwise make its runtime folder under TMPDIR.
    ASSERT_TRUE(QDir().mkpath(runtimeDir()));
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    savedRuntimeDir_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtimeDir().toUtf8());
    // A real log folder, configured as a volunteer would; the practice station must not use it.
    savedLogDir_ = qgetenv("BRIKKESJEKK_LOG_DIR");
    qputenv("BRIKKESJEKK_LOG_DIR", realLogDir().toUtf8());
    savedDataDir_ = qgetenv("BRIKKESJEKK_DATA_DIR");
    qputenv("BRIKKESJEKK_DATA_DIR", realLogDir().toUtf8());
    app::TfBrenuReridavuzuv::readerCommandPause = 2ms;
    app::TfBrenuReridavuzuv::readerSearchInterval = 40ms;
  }

  void TearDown() override {
    qunsetenv("TMPDIR");
    qunsetenv("XDG_DATA_HOME");
    if (savedRuntimeDir_.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", savedRuntimeDir_);
    for (const char* name : {"BRIKKESJEKK_EVENT_URL", "BRIKKESJEKK_SERVICE_URL", "BRIKKESJEKK_JOURNAL_URL",
                             "BRIKKESJEKK_CA_FILE", "BRIKKESJEKK_SYSFS_ROOT", "BRIKKESJEKK_DEV_ROOT"}) {
      qunsetenv(name);
    }
    if (savedLogDir_.isEmpty()) qunsetenv("BRIKKESJEKK_LOG_DIR");
    else qputenv("BRIKKESJEKK_LOG_DIR", savedLogDir_);
    if (savedDataDir_.isEmpty()) qunsetenv("BRIKKESJEKK_DATA_DIR");
    else qputenv("BRIKKESJEKK_DATA_DIR", savedDataDir_);
    app::TfBrenuReridavuzuv::readerCommandPause = 50ms;
    app::TfBrenuReridavuzuv::readerSearchInterval = 2000ms;
  }

  QString practiceLogFolder() const {
    return home_.path() + QStringLiteral("/data/Brenu Vavava brikkesjekk/ovingsmodus");
  }

  QString runtimeDir() const { return home_.path() + QStringLiteral("/runtime"); }
  QString realLogDir() const { return home_.path() + QStringLiteral("/real-log"); }

  QTemporaryDir temp_;
  QTemporaryDir home_;
  QByteArray savedLogDir_;
  QByteArray savedDataDir_;
  QByteArray savedRuntimeDir_;
};

TEST_F(PracticeMode, HelpersAreFoundBesideTheStationInstalledOrInTheBuildTree) {
  const QString station = QFileInfo(QStringLiteral(BRIKKESJEKK_STATION_PROGRAM)).absolutePath();
  const auto built = app::PracticeMode::locate(station);
  ASSERT_TRUE(built.has_value());
  EXPECT_TRUE(built->serviceSimulator.endsWith(QStringLiteral("/tools/servicesim/brikkesjekk-servicesim")));
  EXPECT_TRUE(built->readerPanel.endsWith(QStringLiteral("/tools/readerpanel/brikkesjekk-readerpanel")));
  EXPECT_TRUE(built->demoData.isEmpty());

  // An installed tree: <prefix>/bin beside <prefix>/lib/brikkesjekk and <prefix>/share/brikkesjekk.
  const QString prefix = home_.path() + QStringLiteral("/usr");
  ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
  EXPECT_FALSE(app::PracticeMode::locate(prefix + QStringLiteral("/bin")).has_value());
  ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/lib/brikkesjekk")));
  ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/brikkesjekk")));
  ASSERT_TRUE(QFile::copy(built->serviceSimulator, prefix + QStringLiteral("/lib/brikkesjekk/brikkesjekk-servicesim")));
  EXPECT_FALSE(app::PracticeMode::locate(prefix + QStringLiteral("/bin")).has_value()) << "one helper only";
  ASSERT_TRUE(QFile::copy(built->readerPanel, prefix + QStringLiteral("/lib/brikkesjekk/brikkesjekk-readerpanel")));
  QFile(prefix + QStringLiteral("/share/brikkesjekk/demo-data.json")).open(QIODevice::WriteOnly);
  const auto installed = app::PracticeMode::locate(prefix + QStringLiteral("/bin"));
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->serviceSimulator, prefix + QStringLiteral("/lib/brikkesjekk/brikkesjekk-servicesim"));
  EXPECT_EQ(installed->readerPanel, prefix + QStringLiteral("/lib/brikkesjekk/brikkesjekk-readerpanel"));
  EXPECT_EQ(installed->demoData, prefix + QStringLiteral("/share/brikkesjekk/demo-data.json"));
}

// The practice station in this process, so that its window can be read: a demo chip from the
// panel gets the demo owner's verdict, and closing ends both helpers and their folders.
TEST_F(PracticeMode, ADemoChipFromThePanelGetsItsVerdictAndClosingEndsEverything) {
  const auto programs = app::PracticeMode::locate(QFileInfo(QStringLiteral(BRIKKESJEKK_STATION_PROGRAM)).absolutePath());
  ASSERT_TRUE(programs.has_value());
  auto practice = std::make_unique<app::PracticeMode>(*programs, app::PracticeMode::ReaderInput::Managed);
  practice->start();
  practice->applyEnvironment();
  const std::vector<qint64> helpers = practice->processIds();
  ASSERT_EQ(helpers.size(), 2u);
  EXPECT_EQ(qgetenv("BRIKKESJEKK_LOG_DIR"), practiceLogFolder().toUtf8());
  // The outbox too: a practice registration kept for later must never be sent for real.
  EXPECT_EQ(qgetenv("BRIKKESJEKK_DATA_DIR"), practiceLogFolder().toUtf8());
  for (const char* name : {"BRIKKESJEKK_EVENT_URL", "BRIKKESJEKK_SERVICE_URL", "BRIKKESJEKK_JOURNAL_URL",
                           "BRIKKESJEKK_CA_FILE", "BRIKKESJEKK_SYSFS_ROOT", "BRIKKESJEKK_DEV_ROOT"}) {
    EXPECT_FALSE(qgetenv(name).isEmpty()) << name;
  }
  EXPECT_FALSE(leftIn(temp_.path()).isEmpty()) << "the helpers' folders are under TMPDIR";

  auto w = std::make_unique<app::TfBrenuReridavuzuv>(app::StationSetup{false, true, true});
  ASSERT_TRUE(support::showAndStart(*w));
  const ui::MainForm& f = w->controls();
  EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" – ØVINGSMODUS"))) << w->windowTitle().toStdString();
  auto* marker = w->findChild<ui::Panel*>(QStringLiteral("pnOvingsmodus"));
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->isVisible());
  EXPECT_EQ(marker->parentWidget(), static_cast<QWidget*>(f.GroupBox1));
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbOvingsmodus"))->text(), QStringLiteral("ØVINGSMODUS"));
  // The marker sits in free space: it overlaps no other control of its box.
  for (QWidget* other : f.GroupBox1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (other != marker && other->isVisible()) {
      EXPECT_FALSE(marker->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }
  }
  // Addresses are set, so there is nothing to tell.
  EXPECT_FALSE(w->nothingConfigured());
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.lbusb2->caption() == "ECU"; }, 10000)) << "the panel's reader";
  ASSERT_EQ(f.cbeventuid->caption(), "Velg arrangement");

  // Event 4711 chosen as the operator chooses it, then a demo chip laid on the panel's reader.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  f.cbeventuid->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.cbeventuid->hasFocus(); }, 2000));
  QTest::keyClick(f.cbeventuid, Qt::Key_Down);
  ASSERT_EQ(f.edArruid->caption(), "4711");
  practice->sendToReader("chip 4123451 4123451 300");
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.lbfornavn->caption() == W("Åse"); }, 15000)) << "no owner shown";
  EXPECT_EQ(f.Edit1->caption(), "4123451");
  EXPECT_TRUE(f.pnOk->isVisible());
  EXPECT_TRUE(f.pnEier->isVisible());
  support::saveScreenshot(w.get(), "practice-station");
  // On a real X server (e.g. Xvfb) the panel's window is on the same screen: the two together.
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    QTest::qWait(500);
    support::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0), "practice-station-and-panel");
  }

  // The check went to the practice log, not to the real one.
  const QString log = waitForLogLine(practiceLogFolder(), QStringLiteral("4123451"));
  EXPECT_TRUE(log.contains(QStringLiteral(";4711;4123451;4123451;"))) << log.toStdString();
  EXPECT_EQ(leftIn(realLogDir()), QStringList());

  w->close();
  w.reset();
  practice.reset();
  for (const qint64 pid : helpers) EXPECT_TRUE(ended(pid)) << pid;
  EXPECT_EQ(leftIn(temp_.path()), QStringList());
}

// The program itself, as the menu entry starts it: chips typed on its standard input reach the
// panel, and when the station is killed outright its helpers still end and clean up.
TEST_F(PracticeMode, TheCommandsHelpersEndAndCleanUpEvenWhenTheStationIsKilled) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& name : environment.keys()) {
    if (name.startsWith(QStringLiteral("BRIKKESJEKK_")) && name != QStringLiteral("BRIKKESJEKK_SOUND")) environment.remove(name);
  }
  environment.insert(QStringLiteral("TMPDIR"), temp_.path());
  environment.insert(QStringLiteral("HOME"), home_.path());
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.path() + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home_.path() + QStringLiteral("/xdg"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // A volunteer's own configuration, which the practice station must not follow for its
  // services or its log.
  ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("/config/brikkesjekk")));
  QFile conf(home_.path() + QStringLiteral("/config/brikkesjekk/brikkesjekk.conf"));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("BRIKKESJEKK_EVENT_URL=http://127.0.0.1:1\nBRIKKESJEKK_LOG_DIR=" + realLogDir().toUtf8() + "\n");
  conf.close();
  QProcess station;
  station.setProcessEnvironment(environment);
  station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  station.start(QStringLiteral(BRIKKESJEKK_STATION_PROGRAM), {QStringLiteral("--ovingsmodus")});
  ASSERT_TRUE(station.waitForStarted(10000));

  // What it prints once both helpers run: how to practise, then its variables.
  QString printed;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        printed += QString::fromUtf8(station.readAllStandardOutput());
        return printed.contains(QStringLiteral("BRIKKESJEKK_LOG_DIR="));
      },
      30000))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("BRIKKESJEKK_LOG_DIR=") + practiceLogFolder() + QLatin1Char('\n')))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("chip 4123451 4123451 300")));
  const std::vector<qint64> helpers = childrenOf(station.processId());
  ASSERT_EQ(helpers.size(), 2u);

  // Without an event chosen the check still judges the chip: its line is in the practice log.
  station.write("chip 4123451 4123451 300\n");
  const QString log = waitForLogLine(practiceLogFolder(), QStringLiteral("4123451"));
  EXPECT_TRUE(log.contains(QStringLiteral(";4123451;4123451;"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral(";Gyldig;"))) << log.toStdString();
  EXPECT_EQ(leftIn(realLogDir()), QStringList());

  station.kill();
  ASSERT_TRUE(station.waitForFinished(10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ended(helpers[0]) && ended(helpers[1]); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return leftIn(temp_.path()).isEmpty(); }, 10000))
      << leftIn(temp_.path()).join(QLatin1Char(' ')).toStdString();
}

}  // namespace
