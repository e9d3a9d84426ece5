// The window configured by brikkesjekk.conf in the configuration folders, and the one note when
// nothing at all is configured.
#include <QDir>
#include <QFile>
#include <functional>

#include "ServiceWindowFixture.h"
#include "app/ConfigFile.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"

namespace appservicetest {
namespace {

using formats::W;
using support::ModalDriver;

// Each test opens its own window against the fixture's simulator, configured only through
// brikkesjekk.conf files in two temporary folders or through environment values the test sets
// itself.
class StationConfiguration : public ServiceWindow {
 protected:
  void SetUp() override {
    ServiceWindow::SetUp();
    // The base SetUp opened a window with the simulator's addresses; it is dropped so that each
    // test starts one that reads its configuration afresh.
    w.reset();
    ASSERT_TRUE(userDir_.isValid() && systemDir_.isValid());
    // The user folder and the system folder; the first test expects a key in the user's file to
    // win over the same key in the system's.
    qputenv("XDG_CONFIG_HOME", userDir_.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", systemDir_.path().toUtf8());
    // Clears the addresses and CA file the base SetUp put in the environment, so they cannot mask
    // what the files say.
    for (const char* name : app::kConfigKeys) qunsetenv(name);
    // No reader: the device roots stay those of the fixture's empty tree.
    qputenv("BRIKKESJEKK_SYSFS_ROOT", emptyRoot_.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", emptyRoot_.path().toUtf8());
  }

  void TearDown() override {
    ServiceWindow::TearDown();
    // Unset after the base TearDown so later tests in the same process do not read these temporary
    // folders.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
    for (const char* name : app::kConfigKeys) qunsetenv(name);
  }

  // Writes <dir>/brikkesjekk/brikkesjekk.conf and returns its path.
  static QString writeFile(const QTemporaryDir& dir, const std::string& text) {
    QDir(dir.path()).mkpath(QStringLiteral("brikkesjekk"));
    const QString path = dir.path() + QStringLiteral("/brikkesjekk/brikkesjekk.conf");
    QFile file(path);
    // EXPECT rather than ASSERT: gtest's fatal assertions only compile in functions returning
    // void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(text));
    return path;
  }

  // The window as the program starts it, shown.
  void openInstalledWindow() {
    // Unlike openWindow, no address is put in the environment here, so the window has only the
    // files and what a test set.
    w = std::make_unique<app::TfBrenuReridavuzuv>(app::StationSetup{true, true, false});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }

  QTemporaryDir userDir_;
  QTemporaryDir systemDir_;
};

TEST_F(StationConfiguration, UsersFileAddressesAreUsedAndItsBadLinesNamedWithFileAndLine) {
  // Port 1 is never reached in this test: the user's file gives its own event address, while the
  // service address exists only here and still applies.
  writeFile(systemDir_, "BRIKKESJEKK_EVENT_URL=http://127.0.0.1:1\n"
                        "BRIKKESJEKK_SERVICE_URL=" + sim->serviceUrl() + "\n");
  const QString user = writeFile(userDir_,
                                 "\xEF\xBB\xBF# Klubbens sjekkstasjon\r\n"
                                 "BRIKKESJEKK_EVENT_URL=" + sim->eventUrl() + "\r\n"
                                 "BRIKKESJEKK_CA_FILE=" + sim->caFile().string() + "\r\n"
                                 "BRIKKESJEKK_JOURNAL_URL=http://127.0.0.1:0\r\n"
                                 "BRIKKESJEKK_EVENTURL=" + sim->eventUrl() + "\r\n");
  ModalDriver driver;
  driver.then([](QWidget* box) {
    support::saveScreenshot(box, "configuration-file-message");
    ModalDriver::clickButton("OK")(box);
  });
  openInstalledWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 5000));
  QTest::qWait(200);

  // The event list came from the address in the user's file, not the system's.
  EXPECT_EQ(boxItems().size(), 4u);
  EXPECT_EQ(f().cbeventuid->caption(), "Velg arrangement");
  // Values read from the files end up in the process environment.
  EXPECT_EQ(qgetenv("BRIKKESJEKK_SERVICE_URL").toStdString(), sim->serviceUrl());
  // The refused journal line leaves no value behind, not even the system file's, since that file
  // sets none.
  EXPECT_FALSE(qEnvironmentVariableIsSet("BRIKKESJEKK_JOURNAL_URL"));

  // One box for both lines, and no note that nothing is configured.
  ASSERT_EQ(driver.seen().size(), 1u);
  EXPECT_TRUE(driver.seen()[0].shows(
      user + QStringLiteral(":\nlinje 4: BRIKKESJEKK_JOURNAL_URL=\"http://127.0.0.1:0\" må ha et portnummer fra 1 "
                            "til 65535\nlinje 5: Ukjent nøkkel «BRIKKESJEKK_EVENTURL»")))
      << driver.seen()[0].texts.join(" | ").toStdString();
}

TEST_F(StationConfiguration, NothingConfiguredIsSaidOnceWithWhereTheFileIsAndThePracticeMode) {
  ModalDriver driver;
  bool windowShown = false;
  driver.then([&](QWidget* box) {
    // Read inside the handler, this shows the note comes only after the window is visible.
    windowShown = w && w->isVisible();
    support::saveScreenshot(box, "nothing-configured-message");
    ModalDriver::clickButton("OK")(box);
  });
  openInstalledWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() == 1; }, 5000));
  EXPECT_TRUE(windowShown);
  EXPECT_TRUE(w->nothingConfigured());
  const QString text = driver.seen()[0].texts.join(QLatin1Char('\n'));
  for (const QString& named :
       {QStringLiteral("Ingen tjenesteadresse er satt opp."), QStringLiteral("brikkenummer, alder og batterispenning"),
        userDir_.path() + QStringLiteral("/brikkesjekk/brikkesjekk.conf"),
        systemDir_.path() + QStringLiteral("/brikkesjekk/brikkesjekk.conf"), QStringLiteral("Brikkesjekk – øvingsmodus")}) {
    EXPECT_TRUE(text.contains(named)) << named.toStdString() << "\nin: " << text.toStdString();
  }
  // Once only, and the station works on without the services.
  w->hide();
  w->show();
  QTest::qWait(200);
  EXPECT_EQ(driver.seen().size(), 1u);
  EXPECT_EQ(f().cbeventuid->caption(), "Ikke kontakt med server");
}

TEST_F(StationConfiguration, OneAddressAnywhereIsEnoughToSayNothing) {
  struct Row {
    const char* where;
    std::function<void()> configure;
  };
  const Row rows[] = {
      {"system file", [&] { writeFile(systemDir_, "BRIKKESJEKK_JOURNAL_URL=" + sim->journalUrl() + "\n"); }},
      {"environment", [&] { qputenv("BRIKKESJEKK_SERVICE_URL", QByteArray::fromStdString(sim->serviceUrl())); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    // Each row starts clean: no window, no system file, no address in the environment, so one
    // row's setting cannot satisfy the next.
    w.reset();
    QFile::remove(systemDir_.path() + QStringLiteral("/brikkesjekk/brikkesjekk.conf"));
    for (const char* name : {"BRIKKESJEKK_EVENT_URL", "BRIKKESJEKK_SERVICE_URL", "BRIKKESJEKK_JOURNAL_URL"}) qunsetenv(name);
    row.configure();
    // Created before the window opens, so any box raised during start-up is caught; the 300 ms
    // wait gives one the chance to appear.
    ModalDriver driver;
    openInstalledWindow();
    QTest::qWait(300);
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_FALSE(w->nothingConfigured());
  }
}

}  // namespace
}  // namespace appservicetest
