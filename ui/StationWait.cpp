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
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <qpa/qwindowsysteminterface.h>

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

// Which held kind received something first during the held span.
enum class FirstHeld { Nothing, Input, Source };

constexpr QEvent::Type kReleaseEvent = QEvent::Type(QEvent::User + 710);

struct State {
  int depth = 0;              // waits running (never more than one on the user-interface thread)
  bool holding = false;       // pointer and sources held, from a first wait until the release
  bool releasePosted = false;
  FirstHeld first = FirstHeld::Nothing;
  int nextId = 1;
  std::map<int, StationWait::HeldSource> sources;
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
  s.first = FirstHeld::Nothing;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  for (auto& [id, source] : std::map(s.sources)) source.hold();
}

void noteFirstHeld() {
  State& s = state();
  if (s.first != FirstHeld::Nothing) return;
  // Whatever is still queued after a pass that left out user input is input. On X11 held input
  // stays in the platform's own queue, out of sight: there it is taken to have come first.
  static const bool inputInSight = QGuiApplication::platformName() != QLatin1String("xcb");
  if (!inputInSight || QWindowSystemInterface::windowSystemEventsQueued() > 0) {
    s.first = FirstHeld::Input;
    return;
  }
  for (auto& [id, source] : s.sources) {
    if (source.holding && source.holding()) {
      s.first = FirstHeld::Source;
      return;
    }
  }
}

void release() {
  State& s = state();
  s.releasePosted = false;
  // The same handler is waiting again; its end posts the release anew.
  if (s.depth > 0 || !s.holding) return;
  s.holding = false;
  const FirstHeld first = s.first;
  s.first = FirstHeld::Nothing;
  QGuiApplication::restoreOverrideCursor();

  // Held input sits in Qt's window-system queue or, on X11, in the platform's own; one pass of
  // the loop that admits input takes it from either. Timers and the sources still wait.
  const auto deliverInput = [] {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
    QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
  };
  // A handler run from here may remove or add sources.
  const auto releaseSources = [] {
    std::vector<int> ids;
    for (auto& [id, source] : state().sources) ids.push_back(id);
    for (int id : ids) {
      auto it = state().sources.find(id);
      if (it != state().sources.end() && it->second.release) {
        const std::function<void()> releaseIt = it->second.release;
        releaseIt();
      }
    }
  };
  if (first == FirstHeld::Source) {
    releaseSources();
    deliverInput();
  } else {
    deliverInput();
    releaseSources();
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
    const QEventLoop::ProcessEventsFlags flags =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
        QEventLoop::X11ExcludeTimers | QEventLoop::WaitForMoreEvents;
    while (!shared->done.load(std::memory_order_acquire)) {
      dispatcher->processEvents(flags);
      noteFirstHeld();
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
