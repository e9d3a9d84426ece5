// Starting and stopping the test's own X server.
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace runnertest {

namespace {

// Exit status of the child when execlp fails; after waitpid the constructor compares against it to
// report a missing Xvfb rather than a general failure.
constexpr int kExecFailed = 127;

}  // namespace

XvfbServer::XvfbServer(const std::string& firstScreen, const std::string& secondScreen, int readySeconds) {
  int ready[2];
  // O_CLOEXEC keeps both pipe ends out of the Xvfb image; the child hands over a dup of the write
  // end instead, since dup never copies that flag.
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid_ == 0) {
    // The server must not outlive a test program that crashes or is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::close(ready[0]);
    // The one descriptor Xvfb writes its display number to stays open across exec.
    const int fd = ::dup(ready[1]);
    const std::string fdText = std::to_string(fd);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    // Two X screens without Xinerama: the only way this Xvfb gives Qt two screens.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
             firstScreen.c_str(), "-screen", "1", secondScreen.c_str(), static_cast<char*>(nullptr));
    ::_exit(kExecFailed);
  }
  ::close(ready[1]);

  std::string number;
  // One deadline for the whole wait, so repeated polls never add up to more than readySeconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(readySeconds);
  bool closed = false;
  // A newline marks the end of the display number; the loop also stops on end-of-file or a read
  // error, and the deadline check below ends it on time-out.
  while (number.find('\n') == std::string::npos && !closed) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{ready[0], POLLIN, 0};
    // A poll time-out or error, such as an interrupted call, loops back to recompute the remaining
    // time.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[32];
    const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
    // Zero means every write end is closed: the parent closed its own, so Xvfb has exited or
    // closed the descriptor before finishing the number.
    if (n <= 0) closed = true;
    else number.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(ready[0]);

  if (number.find('\n') == std::string::npos) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A process ended by the SIGTERM above is not WIFEXITED, so this matches the child's _exit
    // after a failed exec, or Xvfb itself exiting with that status.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExecFailed) {
      throw std::runtime_error("Xvfb could not be started; install the Debian package xvfb (scripts/setup.sh does)");
    }
    throw std::runtime_error(closed ? "Xvfb ended without naming its display"
                                    : "Xvfb did not name its display within " + std::to_string(readySeconds) + " s");
  }
  // For a read of "42\n" the display becomes ":42"; anything after the first newline is dropped.
  display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace runnertest
