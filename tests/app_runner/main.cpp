// Test entry for the runner screen tests: Qt's offscreen platform with two screens, the laptop's
// and a second one facing the runners, then one station application for every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "OffscreenScreens.h"
#include "ui/StationApplication.h"

int main(int argc, char** argv) {
  const QString config = runnertest::writeScreenConfiguration({runnertest::kLaptop, runnertest::kSecond});
  const std::string platform = "offscreen:configfile=" + config.toStdString();
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  ui::StationApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::remove(config.toStdString().c_str());
  return result;
}
