// The station's one wait: a worker thread runs the blocking part while the user-interface thread
// serves only its window, holding the station's input, timers and reader bytes for afterwards.
#include "ui/StationWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <thread>
#include <vector>

#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include "ui/ErrorBox.h"

namespace ui {

namespace {

// One thread for every wait, started at the first and kept: a request costs no thread start.
class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Runs `job` on the worker and calls `done` there when it has ended.
  void start(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    job_ = std::move(job);
    wake_.notify_all();
  }

 private:
  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || job_; });
      if (stopping_) return;
      std::function<void()> job = std::move(job_);
      job_ = nullptr;
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> job_;
  bool stopping_ = false;
  std::thread thread_;
};

constexpr QEvent::Type kReleaseEvent = QEvent::Type(QEvent::User + 710);

using WsEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;
using Ws = QWindowSystemInterfacePrivate;

// One thing that waited: an input event of the window system (owned here), or one arrival in a
// held source.
struct Waited {
  std::unique_ptr<WsEvent> input;
  int source = 0;
};

struct State {
  int depth = 0;              // waits running (never more than one on the user-interface thread)
  bool holding = false;       // pointer and sources held, from a first wait until the release
  bool releasePosted = false;
  bool handingOn = false;     // the release is handing on what waited
  int nextId = 1;
  std::map<int, StationWait::HeldSource> sources;
  // Sources without `releaseOne` that were seen holding something in this held span, and those
  // of them whose `release` has already handed it on.
  std::set<int> seenHolding;
  std::set<int> releasedEarly;
  // Everything that waited, in the order it arrived.
  std::deque<Waited> waited;
  std::vector<std::string> errors;
  QObject* releaser = nullptr;
};

State& state() {
  static State s;
  return s;
}

Worker& worker() {
  static Worker w;
  return w;
}

// A copy of a user input event of the window system, which Qt deletes once it has been offered;
// null for a kind this station does not know.
template <class T>
WsEvent* copyOf(const WsEvent* event) {
  return new T(*static_cast<const T*>(event));
}

WsEvent* copyInput(const WsEvent* event) {
  switch (event->type) {
    case Ws::Key: return copyOf<Ws::KeyEvent>(event);
    case Ws::Mouse: return copyOf<Ws::MouseEvent>(event);
    case Ws::Wheel: return copyOf<Ws::WheelEvent>(event);
    case Ws::Enter: return copyOf<Ws::EnterEvent>(event);
    case Ws::Leave: return copyOf<Ws::LeaveEvent>(event);
    case Ws::Close: return copyOf<Ws::CloseEvent>(event);
    case Ws::Touch: return copyOf<Ws::TouchEvent>(event);
    case Ws::FileOpen: return copyOf<Ws::FileOpenEvent>(event);
    case Ws::Tablet: return copyOf<Ws::TabletEvent>(event);
    case Ws::TabletEnterProximity: return copyOf<Ws::TabletEnterProximityEvent>(event);
    case Ws::TabletLeaveProximity: return copyOf<Ws::TabletLeaveProximityEvent>(event);
    case Ws::PlatformPanel: return copyOf<Ws::PlatformPanelEvent>(event);
#ifndef QT_NO_CONTEXTMENU
    case Ws::ContextMenu: return copyOf<Ws::ContextMenuEvent>(event);
#endif
#ifndef QT_NO_GESTURES
    case Ws::Gesture: return copyOf<Ws::GestureEvent>(event);
#endif
    case Ws::EnterWhatsThisMode: return copyOf<WsEvent>(event);
    default: return nullptr;
  }
}

// Installed while a wait runs: every user input event the window system hands over (on X11
// straight from the connection, elsewhere from Qt's own queue) joins the one queue of what
// waits, behind the reader bytes that came before it. Everything else is handled at once, so the
// window keeps painting and answering.
class InputKeeper : public QWindowSystemEventHandler {
 public:
  bool sendEvent(WsEvent* event) override {
    if (event->type & Ws::UserInputEvent) {
      if (WsEvent* copy = copyInput(event)) {
        state().waited.push_back({std::unique_ptr<WsEvent>(copy), 0});
        return true;
      }
    }
    return QWindowSystemEventHandler::sendEvent(event);
  }
};

// A source without `releaseOne` tells of an arrival only through `holding`: it takes its place in
// the queue where it is first seen holding something, and is released there.
void noteSourcesSeenHolding() {
  State& s = state();
  for (auto& [id, source] : s.sources) {
    if (source.releaseOne || s.seenHolding.count(id) || !source.holding || !source.holding()) continue;
    s.seenHolding.insert(id);
    s.waited.push_back({nullptr, id});
  }
}

void release();

// Receives the posted release: it comes after the handler that waited has returned to a loop.
class Releaser : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != kReleaseEvent) return QObject::event(event);
    release();
    return true;
  }
};

QObject* releaser() {
  State& s = state();
  if (!s.releaser) {
    // Owned by the application, so that it goes with it; a later application gets a new one.
    s.releaser = new Releaser;
    s.releaser->moveToThread(qApp->thread());
    s.releaser->setParent(qApp);
    QObject::connect(s.releaser, &QObject::destroyed, [] { state().releaser = nullptr; });
  }
  return s.releaser;
}

void beginHold() {
  State& s = state();
  if (s.holding) return;
  s.holding = true;
  s.seenHolding.clear();
  s.releasedEarly.clear();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  for (auto& [id, source] : std::map(s.sources)) source.hold();
}

// Hands on one thing that waited. A handler run from here may wait again (what arrives then
// queues behind what is still waiting) and may remove or add sources.
void handOn(Waited item) {
  State& s = state();
  if (item.input) {
    // Input for a window that has gone since is dropped: it was meant for that window only.
    const auto* user = dynamic_cast<const Ws::UserEvent*>(item.input.get());
    if (user && !user->nullWindow() && user->window.isNull()) return;
    QGuiApplicationPrivate::processWindowSystemEvent(item.input.get());
    return;
  }
  auto it = s.sources.find(item.source);
  if (it == s.sources.end()) return;
  if (it->second.releaseOne) {
    const std::function<bool()> releaseOne = it->second.releaseOne;
    releaseOne();
  } else if (s.releasedEarly.insert(item.source).second && it->second.release) {
    const std::function<void()> releaseIt = it->second.release;
    releaseIt();
  }
}

void release() {
  State& s = state();
  s.releasePosted = false;
  // The same handler is waiting again, or the release is handing on already (a handler it ran
  // opened a loop of its own); its end posts the release anew.
  if (s.depth > 0 || !s.holding || s.handingOn) return;

  // One at a time, in the order they arrived, input and reader bytes interleaved. The sources
  // stay held meanwhile, so that what arrives while a handler runs queues behind the rest.
  s.handingOn = true;
  for (;;) {
    noteSourcesSeenHolding();
    if (s.waited.empty()) break;
    Waited item = std::move(s.waited.front());
    s.waited.pop_front();
    handOn(std::move(item));
  }
  s.handingOn = false;

  s.holding = false;
  QGuiApplication::restoreOverrideCursor();
  // Every hold gets its release; a source released at its place in the queue already had it.
  std::vector<int> ids;
  for (auto& [id, source] : s.sources) ids.push_back(id);
  for (int id : ids) {
    auto it = state().sources.find(id);
    if (it == state().sources.end() || state().releasedEarly.count(id) || !it->second.release) continue;
    const std::function<void()> releaseIt = it->second.release;
    releaseIt();
  }

  std::vector<std::string> errors;
  errors.swap(s.errors);
  for (const std::string& message : errors) showError(message);
}

}  // namespace

bool StationWait::active() { return state().depth > 0; }

void StationWait::run(const std::function<void()>& job) {
  State& s = state();
  QCoreApplication* app = QCoreApplication::instance();
  QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
  if (s.depth > 0 || !qobject_cast<QGuiApplication*>(app) || QThread::currentThread() != app->thread() ||
      !dispatcher) {
    job();
    return;
  }

  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };

  std::exception_ptr failure;
  {
    Depth depth(s.depth);
    beginHold();
    // Shared with the worker, which may still be signalling when the loop below has seen `done`.
    struct Shared {
      std::atomic<bool> done{false};
      std::mutex signalling;
    };
    auto shared = std::make_shared<Shared>();
    worker().start([shared, dispatcher, &job, &failure] {
      try {
        job();
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard lock(shared->signalling);
      shared->done.store(true, std::memory_order_release);
      dispatcher->wakeUp();
    });
    // Input and the reader's port are served, but only to take what they bring into the queue
    // of what waits (the input keeper and the held sources); timers wait in their own way.
    InputKeeper keeper;
    Ws::installWindowSystemEventHandler(&keeper);
    struct Uninstall {
      InputKeeper* keeper;
      ~Uninstall() { Ws::removeWindowSystemEventhandler(keeper); }
    } uninstall{&keeper};
    const QEventLoop::ProcessEventsFlags flags = QEventLoop::X11ExcludeTimers | QEventLoop::WaitForMoreEvents;
    while (!shared->done.load(std::memory_order_acquire)) {
      dispatcher->processEvents(flags);
      noteSourcesSeenHolding();
    }
    // The worker has left the lock only after its wake-up: nothing of the job runs past here.
    std::lock_guard lock(shared->signalling);
  }

  if (!s.releasePosted) {
    s.releasePosted = true;
    QCoreApplication::postEvent(releaser(), new QEvent(kReleaseEvent));
  }
  if (failure) std::rethrow_exception(failure);
}

void StationWait::pause(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  run([duration] { std::this_thread::sleep_for(duration); });
}

void StationWait::noteArrival(int id) {
  State& s = state();
  if (!s.holding) return;
  auto it = s.sources.find(id);
  if (it == s.sources.end() || !it->second.releaseOne) return;
  s.waited.push_back({nullptr, id});
}

int StationWait::addHeldSource(HeldSource source) {
  State& s = state();
  const int id = s.nextId++;
  // A source that comes while things are held is held with them, so that the release it gets
  // matches a hold.
  if (s.holding && source.hold) source.hold();
  s.sources.emplace(id, std::move(source));
  return id;
}

void StationWait::removeHeldSource(int id) { state().sources.erase(id); }

bool StationWait::deferError(const std::string& message) {
  State& s = state();
  if (s.depth == 0) return false;
  s.errors.push_back(message);
  return true;
}

}  // namespace ui
