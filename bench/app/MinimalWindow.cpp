// The smallest Qt Widgets program that shows a window as the station does (minimized, with its
// taskbar entry): the yardstick for the station's start-to-mapped time.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(1008, 623);
  window.setWindowTitle(QStringLiteral("minimal"));
  window.showMinimized();
  return application.exec();
}
