// Test entry for the outbox tests: one station application for every test. Started with
// "--outbox-station EVENT BIB CHIP [BIB CHIP ...]" it is instead a station that registers those
// chips, says how many entries its outbox holds, and runs until it is killed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/OutboxStore.h"
#include "app/TfBrenuReridavuzuv.h"
#include "ui/Edit.h"
#include "ui/StationApplication.h"
#include "support/StationStart.h"

namespace {

int runStationUntilKilled(int argc, char** argv) {
  ui::StationApplication app(argc, argv);
  app::TfBrenuReridavuzuv w;
  if (!support::showAndStart(w)) return 3;
  w.brukernavn = "ola";
  w.passord = "hemmelig 1";
  const ui::MainForm& f = w.controls();
  f.edArruid->setCaption(argv[2]);
  for (int i = 3; i + 1 < argc; i += 2) {
    f.edukjent->setCaption(argv[i]);
    f.Edit1->setCaption(argv[i + 1]);
    w.btukjentClick();
  }
  std::printf("KEPT %zu\n", w.outbox().entries().size());
  std::fflush(stdout);
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--outbox-station") == 0) return runStationUntilKilled(argc, argv);
  ui::StationApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
