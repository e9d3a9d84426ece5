// An X server of the test's own (Xvfb) on a free display number, with two X screens, for what
// only a real display shows; stopped when the object goes, or with the test program.
#pragma once

#include <string>
#include <sys/types.h>

namespace runnertest {

class XvfbServer {
 public:
  // Starts "Xvfb -displayfd" with the given screens (e.g. "1280x800x24") and waits, at most
  // `readySeconds`, until it names its display. Throws std::runtime_error with the cause when
  // Xvfb is missing, fails or does not answer in time.
  XvfbServer(const std::string& firstScreen, const std::string& secondScreen, int readySeconds = 15);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace runnertest
