// Start-up probe: starts the station as its program entry does, lets the event loop run once,
// prints the time since main(), the processor time the process has used (loading included; less
// disturbed by other work on the machine than wall time), and the resident memory (now and peak),
// and ends. Run it many
// times from outside (scripts/startup.sh) to compare start-up with and without sound.
//
//   startup_probe [--first-sound]   --first-sound: also records one check (log line and sound)
//                                   and waits for it, to show what the first sound costs.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include "app/TfBrenuReridavuzuv.h"
#include "ui/StationApplication.h"
#if STARTUP_PROBE_HAS_SOUND
#include <thread>

#include "app/CheckLog.h"
#endif

namespace {

// "VmRSS" or "VmHWM" of this process in kB.
long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key) + 1));
  }
  return -1;
}

// User and system processor time of this process so far, in milliseconds.
double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace

int main(int argc, char* argv[]) {
  const auto start = std::chrono::steady_clock::now();
  ui::StationApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Brenu Vavava brikkesjekk"));
  app::TfBrenuReridavuzuv window;
  window.showMinimized();
  const bool firstSound = argc > 1 && std::strcmp(argv[1], "--first-sound") == 0;
  QTimer::singleShot(0, &application, [&] {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuMs();
    long afterSoundKb = -1;
#if STARTUP_PROBE_HAS_SOUND
    if (firstSound) {
      window.sjekkferdig(app::CheckStage::EventGate);
      window.checkLog().waitUntilWritten();
      // The sound is played on its own thread; give it time to open the device and finish.
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      afterSoundKb = statusKb("VmRSS:");
    }
#endif
    std::printf("startup_ms=%.2f cpu_ms=%.2f rss_kb=%ld hwm_kb=%ld after_first_sound_rss_kb=%ld\n", ms, cpu,
                statusKb("VmRSS:"), statusKb("VmHWM:"), afterSoundKb);
    application.quit();
  });
  return application.exec();
}
