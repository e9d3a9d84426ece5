// Test entry for the runner screen on a real X server: starts Xvfb with two screens on a free
// display, runs the tests on Qt's xcb platform against it, and stops it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "XvfbServer.h"
#include "ui/StationApplication.h"

int main(int argc, char** argv) {
  std::unique_ptr<runnertest::XvfbServer> server;
  try {
    server = std::make_unique<runnertest::XvfbServer>("1280x800x24", "1024x600x24");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "app_runner_xvfb_test: %s\n", error.what());
    return 1;
  }
  ::setenv("DISPLAY", server->display().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  int result = 0;
  {
    ui::StationApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
