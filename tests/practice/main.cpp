// Test entry for the practice mode tests: one station application, named as the program names
// it, so that the practice log folder is where the program puts it.
#include <gtest/gtest.h>

#include "ui/StationApplication.h"

int main(int argc, char** argv) {
  ui::StationApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Brenu Vavava brikkesjekk"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
