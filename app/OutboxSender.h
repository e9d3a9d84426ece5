// OutboxSender: sends the outbox's waiting registrations on a thread of its own, oldest first.
#pragma once

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "app/OutboxStore.h"
#include "service/ServiceHosts.h"

namespace app {

// What one try of the sender came to, handed to the window.
struct OutboxResult {
  enum class Kind {
    Sent,        // the service answered: the entry is gone from the outbox
    Refused,     // the service refused it (error status, unknown start number): kept as failed
    Uncertain,   // went out, no answer: kept, not sent again on its own
    StillWaiting,  // the service could not be reached: kept, tried again later
    StoreFailed,   // the outbox could not be read or written
  };
  Kind kind = Kind::Sent;
  OutboxEntry entry;
  std::string cause;  // Windows-1252, for the operator
  bool credentialsRefused = false;  // a 401 or 403: the sender has forgotten them
};

// Never holds up the window or a check: it has its own libcurl handle, opens a fresh connection
// for each registration (so no request is sent twice by a connection that turns out closed) and
// bounds each one as a registration from the window is bounded. After a try that could not
// reach the service it waits 30 s, then twice as long each time up to 5 minutes; wake() tries
// at once (another request of the station has just got an answer, a new entry, "Send nå").
//
// Credentials live in memory only, here as in the window; without them nothing is sent.
//
// Results reach the window through onResult on the thread that created the sender, from its
// event loop, and never while a StationWait runs: while held (hold/release, counted) they are
// kept and handed on in order when the last release comes.
class OutboxSender : public QObject {
 public:
  OutboxSender(OutboxStore& store, service::ServiceHosts hosts);
  ~OutboxSender() override;  // ends a request in flight and stops the thread

  // Kept for the next try; a login that should send at once calls wake() too.
  void setCredentials(const std::string& user, const std::string& password);
  void forgetCredentials();
  bool hasCredentials() const;

  // Try the oldest waiting entry now.
  void wake();
  // A new entry was kept: try it after the current wait, or after the first pause when the
  // sender was idle (the link has just failed the window's own try).
  void entryAdded();

  // Called on the owning thread with each result, in the order they came.
  std::function<void(const OutboxResult&)> onResult;

  // The StationWait source interface.
  void hold() { ++held_; }
  void release();
  bool holdingResults() const;

  // The first pause after a failed try, and the longest; tests shorten them before creating
  // a sender.
  static std::chrono::milliseconds firstRetry;
  static std::chrono::milliseconds longestRetry;

 protected:
  bool event(QEvent* event) override;

 private:
  void run();
  void tryOne();
  void post(OutboxResult result);
  void deliver();

  OutboxStore& store_;
  const service::ServiceHosts hosts_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool wakeRequested_ = false;
  std::optional<std::chrono::steady_clock::time_point> retryAt_;
  std::chrono::milliseconds backoff_;
  std::string user_, password_;
  std::deque<OutboxResult> results_;

  // Sender thread only: entries the service has, which the store failed to remove.
  std::set<std::int64_t> sentButKept_;

  // Owning thread only.
  int held_ = 0;
  bool delivering_ = false;

  std::thread thread_;
};

}  // namespace app
