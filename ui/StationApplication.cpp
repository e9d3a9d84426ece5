// StationApplication: the application object and the error box at the event-dispatch boundary.
#include "ui/StationApplication.h"

#include "formats/Cp1252.h"
#include "ui/ErrorBox.h"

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

void StationApplication::reportError(const std::exception& error) { showError(error.what()); }

void StationApplication::reportUnknownError() { showError(formats::W("Ukjent feil")); }

}  // namespace ui
