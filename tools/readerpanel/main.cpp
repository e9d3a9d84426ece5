// brikkesjekk-readerpanel: the demo's simulated reader with its window "Simulert brikkeleser".
// Like brikkesjekk-readersim it presents a pseudo-terminal as a USB reader, prints the device
// roots and the port, and takes line commands on stdin (the demo's FIFO, for scripts); the window
// does the same with buttons. Runs until SIGINT, SIGTERM or SIGHUP, also after its window closes.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QMetaObject>
#include <QScreen>
#include <algorithm>
#include <iostream>
#include <string>
#include <thread>

#include "tools/readerpanel/ReaderPanel.h"
#include "tools/readersim/DemoDeviceTree.h"
#include "tools/readersim/ReaderSimulator.h"

namespace {

constexpr const char* kUsage =
    "usage: brikkesjekk-readerpanel [--sysfs-root DIR] [--dev-root DIR] [--name NAME]\n"
    "  Presents a pseudo-terminal as a USB reader (product 6001) under a device tree and\n"
    "  shows the window \"Simulert brikkeleser\". Without roots, fresh ones are made in the\n"
    "  temporary folder and removed at exit. Reads the commands of brikkesjekk-readersim\n"
    "  from stdin.\n";

// Beside the station's window as designed (left 279, top 122, 1008 pixels wide), kept on screen.
void placeBesideStation(QWidget& panel) {
  panel.adjustSize();
  QPoint at(279 + 1008 + 12, 122);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() - panel.frameGeometry().width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - panel.frameGeometry().height())));
  }
  panel.move(at);
}

}  // namespace

int main(int argc, char** argv) {
  readersim::DemoDeviceTree tree;
  if (const auto status = tree.parse(argc, argv, false, kUsage)) return *status;

  // The stop signals are taken by one thread with sigwait; blocked here before any thread starts.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  readersim::ReaderSimulator reader;
  tree.present(reader);
  std::cout << "slave " << reader.slavePath() << std::endl;

  readerpanel::ReaderPanel panel(reader);
  placeBesideStation(panel);
  panel.show();

  std::thread([&stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  }).detach();

  // Script commands run on the window's thread, so that the panel shows their effect.
  std::thread([&panel] {
    std::string line;
    while (std::getline(std::cin, line)) {
      bool quit = false;
      QMetaObject::invokeMethod(
          &panel,
          [&panel, &line, &quit] {
            const auto reply = panel.runCommand(line);
            if (!reply) quit = true;
            else if (!reply->empty()) std::cout << *reply << std::endl;
          },
          Qt::BlockingQueuedConnection);
      if (quit) {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
      }
    }
  }).detach();

  application.exec();
  // The input thread may still be blocked reading stdin, so nothing is destroyed under it: the
  // tree entries are removed here and the process ends, closing the pseudo-terminal.
  reader.unplug();
  tree.removeOwnRoots();
  std::cout.flush();
  std::_Exit(0);
}
