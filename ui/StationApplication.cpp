// StationApplication: the application object and the error box at the event-dispatch boundary.
#include "ui/StationApplication.h"

#include "formats/Cp1252.h"
#include "ui/ErrorBox.h"
#include "ui/StationWait.h"

namespace ui {

StationApplication::StationApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool StationApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    reportError(error);
  } catch (...) {
    reportUnknownError();
  }
  return false;
}

namespace {
// The error box runs a loop of its own, which must not start inside a wait; there the message
// waits and is shown after it.
void showOrDefer(const std::string& message) {
  if (!StationWait::deferError(message)) showError(message);
}
}  // namespace

void StationApplication::reportError(const std::exception& error) { showOrDefer(error.what()); }

void StationApplication::reportUnknownError() { showOrDefer(formats::W("Ukjent feil")); }

}  // namespace ui
