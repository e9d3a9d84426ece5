// Program entry: the command line, then the application with its title, the one main window,
// the message loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/TfBrenuReridavuzuv.h"
#include "ui/StationApplication.h"

int main(int argc, char* argv[]) {
  // --version and --help answer before the application object exists, so that they work
  // without a display.
  const app::CommandLineAnswer answer = app::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (answer.exitCode) {
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    return *answer.exitCode;
  }
  ui::StationApplication application(argc, argv);
  // The title is the application name; no display name is set, so Qt leaves the window caption
  // exactly as designed.
  QCoreApplication::setApplicationName(QStringLiteral("Brenu Vavava brikkesjekk"));
  // Lets a Wayland desktop match the window to the installed menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("brikkesjekk"));
  app::TfBrenuReridavuzuv fBrenuReridavuzuv;
  fBrenuReridavuzuv.showMinimized();
  return application.exec();
}
