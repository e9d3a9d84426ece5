// Program entry: the application with its title, the one main window, the message loop.
#include "app/TfBrenuReridavuzuv.h"
#include "ui/StationApplication.h"

int main(int argc, char* argv[]) {
  ui::StationApplication application(argc, argv);
  // The title is the application name; no display name is set, so Qt leaves the window caption
  // exactly as designed.
  QCoreApplication::setApplicationName(QStringLiteral("Brenu Vavava brikkesjekk"));
  app::TfBrenuReridavuzuv fBrenuReridavuzuv;
  fBrenuReridavuzuv.showMinimized();
  return application.exec();
}
