// Start-to-mapped probe: starts a program and measures the time until the X server maps its first
// top-level window, as a volunteer sees it appear. Run under an X server without a window manager
// (scripts/mapped.sh starts Xvfb), so that a window is mapped as soon as its program asks.
//
//   map_watch [--stalled-event-host] PROGRAM [ARGS...]
//     prints "mapped_ms=<ms>" (or "mapped_ms=timeout" after 30 s), then ends the program with
//     SIGTERM and waits for it. --stalled-event-host points BRIKKESJEKK_EVENT_URL at a port on
//     127.0.0.1 that takes connections and never answers, as an event list host on a dead link.
#include <xcb/xcb.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>

int main(int argc, char* argv[]) {
  int first = 1;
  int stalled = -1;
  if (argc > 1 && std::strcmp(argv[1], "--stalled-event-host") == 0) {
    first = 2;
    // The kernel completes the connections (the backlog), nobody ever reads or answers.
    stalled = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (stalled < 0 || bind(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(stalled, 16) != 0 || getsockname(stalled, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::perror("map_watch: stalled host");
      return 1;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    setenv("BRIKKESJEKK_EVENT_URL", url.c_str(), 1);
  }
  if (argc <= first) {
    std::fputs("usage: map_watch [--stalled-event-host] PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fputs("map_watch: no X server (set DISPLAY)\n", stderr);
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // Every window made a child of the root (a top-level window) reports its mapping here.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
  // Nothing from before the start counts.
  while (xcb_generic_event_t* stale = xcb_poll_for_event(connection)) std::free(stale);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (stalled >= 0) close(stalled);
    execvp(argv[first], argv + first);
    std::perror("map_watch: exec");
    _exit(127);
  }
  if (child < 0) return 1;

  double mappedMs = -1;
  const int fd = xcb_get_file_descriptor(connection);
  while (mappedMs < 0 && Clock::now() - start < std::chrono::seconds(30)) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 100);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        // Tooltips and menus bypass the window manager; the station's window does not.
        if (!map->override_redirect && mappedMs < 0) {
          mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
      }
      std::free(event);
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;
  }
  if (mappedMs < 0) std::puts("mapped_ms=timeout");
  else std::printf("mapped_ms=%.2f\n", mappedMs);
  std::fflush(stdout);
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  xcb_disconnect(connection);
  return mappedMs < 0 ? 1 : 0;
}
