// StationApplication: the application object; the one place where failures that escape an event
// handler end, in the error box, after which the station goes on running.
#pragma once

#include <QApplication>
#include <exception>
#include <utility>

namespace ui {

class StationApplication : public QApplication {
  Q_OBJECT

 public:
  StationApplication(int& argc, char** argv);

  // Delivers every event; an exception that escapes the receiver is shown in the error box.
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the error's text (Windows-1252) in the error box.
  static void reportError(const std::exception& error);
  // Shows the error box for a failure that is not a std::exception.
  static void reportUnknownError();

  // Runs `f`, showing in the error box anything it throws. The window logic wraps every handler
  // it connects to a signal in this, so that no exception unwinds through Qt's own frames.
  template <class F>
  static void runGuarded(F&& f) {
    try {
      std::forward<F>(f)();
    } catch (const std::exception& error) {
      reportError(error);
    } catch (...) {
      reportUnknownError();
    }
  }
};

// The same guard as a free function.
template <class F>
void runGuarded(F&& f) {
  StationApplication::runGuarded(std::forward<F>(f));
}

}  // namespace ui
