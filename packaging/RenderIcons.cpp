// brikkesjekk-render-icons: draws the application icon at the given sizes into a hicolor tree
// (<folder>/<n>x<n>/apps/brikkesjekk.png), so the installed icon is the station's own picture.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "ui/Pictures.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: brikkesjekk-render-icons FOLDER SIZE...\n");
    return 2;
  }
  // No window is shown; the offscreen platform lets the build run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "brikkesjekk-render-icons: not a size: %s\n", argv[i]);
      return 2;
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
    const QString file = folder + QStringLiteral("/brikkesjekk.png");
    if (!QDir().mkpath(folder) || !ui::pictures::applicationIcon(size).save(file, "PNG")) {
      std::fprintf(stderr, "brikkesjekk-render-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
