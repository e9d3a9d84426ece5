// Waiting for the station's start-up, which runs after the window is shown; shared by every test
// that builds the main window.
#pragma once

#include <QtTest/QTest>

#include "app/TfBrenuReridavuzuv.h"

namespace support {

// Shows `w` and waits until it is exposed and its start-up steps (reader, event list, start-up
// boxes) have all run. False when either does not happen within the time given.
inline bool showAndStart(app::TfBrenuReridavuzuv& w, int timeoutMs = 20000) {
  w.show();
  if (!QTest::qWaitForWindowExposed(&w, timeoutMs)) return false;
  return QTest::qWaitFor([&] { return w.startUpFinished(); }, timeoutMs);
}

}  // namespace support
