// The station's one wait: a request or a command pause blocks the station's handlers, never its
// window.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace ui {

// While a wait runs:
//  - no handler of the station runs and none is entered twice: the operator's keys and clicks
//    wait in Qt's window-system queue, the timers that fall due are not fired, and every held
//    source (the reader's port) keeps what it receives;
//  - the window stays alive: it repaints whatever was changed before the wait, answers the
//    window system (expose, resize, the window manager's ping) and shows a busy pointer.
// When control is back in the event loop, what waited is handed on in the order it came (the
// held input and the held sources, whichever came first), and the timers that fell due fire once
// and keep their period. Queued calls are delivered during a wait, so no handler of the station
// may be connected as a queued call.
//
// Objects deleted later stay until the loop that asked for it runs again, as Qt promises: a wait
// never runs a deferred delete of the handler that waits or of its callers.
class StationWait {
 public:
  // Runs `job` on the wait's own thread and waits as above until it has ended; raises what the
  // job raised. The job must not touch widgets. Off the user-interface thread, without an
  // application, or inside another wait, the job runs on the calling thread.
  static void run(const std::function<void()>& job);

  // Waits `duration` as above.
  static void pause(std::chrono::milliseconds duration);

  // True while a wait runs.
  static bool active();

  // A source of the station's own events that must wait too. `hold` is called when the first
  // wait of a handler starts, `release` when what waited is handed on (both counted: a source
  // may be held again before it is released); `holding` tells whether something waits in it.
  struct HeldSource {
    std::function<void()> hold;
    std::function<void()> release;
    std::function<bool()> holding;
  };
  static int addHeldSource(HeldSource source);
  // A source removed while held is not released again.
  static void removeHeldSource(int id);

  // During a wait an error box would run a loop of its own that lets every handler in; the
  // message is kept instead and shown once what waited has been handed on. False when no wait
  // runs (show it now).
  static bool deferError(const std::string& message);
};

}  // namespace ui
