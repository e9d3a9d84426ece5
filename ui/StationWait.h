// The station's one wait: a request or a command pause blocks the station's handlers, never its
// window.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace ui {

// While a wait runs:
//  - no handler of the station runs and none is entered twice: the operator's keys and clicks,
//    the bytes of every held source (the reader's port) and its device loss are taken into one
//    queue in the order they arrive; the timers that fall due are not fired;
//  - the window stays alive: it repaints whatever was changed before the wait, answers the
//    window system (expose, resize, the window manager's ping) and shows a busy pointer.
// When control is back in the event loop, what waited is handed on one thing at a time in the
// order it arrived, input and sources interleaved (a key, a chip, a key: the key, the chip's check,
// the key), and the timers that fell due fire once and keep their period. What arrives while
// that runs (a handler it starts may wait again) queues behind. Queued calls are delivered during
// a wait, so no handler of the station may be connected as a queued call.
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

  // A source of the station's own events that must wait too (the reader's port; results of
  // work on another thread). `hold` is called when the first wait of a handler starts, `release`
  // once when everything that waited has been handed on (both counted: a source may be held
  // again before it is released); `holding` tells whether something waits in it.
  //
  // Its place in the order of arrival:
  //  - with `releaseOne`, the source calls noteArrival(id) on the user-interface thread each time
  //    something arrives while it is held; at that arrival's turn `releaseOne` hands on the oldest
  //    thing held (false when there is none). Its `release` then finds nothing left to hand on.
  //  - without it, the source is looked at after every pass of the wait's loop; where `holding`
  //    is first seen true it takes its place, and its `release` is called there (and not again
  //    at the end). What it receives after that is no longer held.
  struct HeldSource {
    std::function<void()> hold;
    std::function<void()> release;
    std::function<bool()> holding;
    std::function<bool()> releaseOne = {};
  };
  static int addHeldSource(HeldSource source);
  // A source removed while held is not released again, and what waited in it is not handed on.
  static void removeHeldSource(int id);
  // Something arrived in held source `id`: it takes the next place in the queue. Ignored while
  // nothing is held and for a source without `releaseOne`.
  static void noteArrival(int id);

  // During a wait an error box would run a loop of its own that lets every handler in; the
  // message is kept instead and shown once what waited has been handed on. False when no wait
  // runs (show it now).
  static bool deferError(const std::string& message);
};

}  // namespace ui
