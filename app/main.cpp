// Program entry: the command line, then the application with its title, the one main window,
// the message loop.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PracticeMode.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "ui/MessageBox.h"
#include "ui/StationApplication.h"

namespace {

// The simulators with the demo data, and the station pointed at them; what went wrong is shown in
// a box, as the practice mode is started from the menu, where nobody sees standard error.
std::unique_ptr<app::PracticeMode> startPractice() {
  std::string problem = "Øvingsmodus: fant ikke tjenestesimulatoren og brikkeleserpanelet ved " +
                        QCoreApplication::applicationDirPath().toStdString() + ".";
  if (const auto programs = app::PracticeMode::locate(QCoreApplication::applicationDirPath())) {
    auto practice = std::make_unique<app::PracticeMode>(*programs, app::PracticeMode::ReaderInput::Forwarded);
    try {
      practice->start();
      practice->applyEnvironment();
      std::fputs(practice->instructions().c_str(), stdout);
      std::fflush(stdout);
      return practice;
    } catch (const std::exception& error) {
      problem = error.what();
    }
  }
  std::fprintf(stderr, "brikkesjekk: %s\n", problem.c_str());
  ui::showMessage(formats::utf8ToCp1252(problem));
  return nullptr;
}

}  // namespace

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
  // Declared before the window, so that the helpers end after it closes.
  std::unique_ptr<app::PracticeMode> practice;
  if (answer.practice && !(practice = startPractice())) return 1;
  app::TfBrenuReridavuzuv fBrenuReridavuzuv(app::StationSetup{true, true, answer.practice});
  fBrenuReridavuzuv.showMinimized();
  return application.exec();
}
