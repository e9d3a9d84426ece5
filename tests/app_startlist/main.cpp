// Test entry for the start list and registration window tests: one station application, with
// Norwegian number formatting so that the decimal separator taken from the system shows.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "ui/StationApplication.h"

int main(int argc, char** argv) {
  // QLocale::system() reads this; the C library's own locale need not exist for it.
  qputenv("LC_NUMERIC", "nb_NO.UTF-8");
  ui::StationApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
