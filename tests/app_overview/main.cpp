// Test entry for the start overview tests: one station application for every test.
#include <gtest/gtest.h>

#include "ui/StationApplication.h"

int main(int argc, char** argv) {
  ui::StationApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
