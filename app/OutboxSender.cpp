// The outbox's sender thread and the ordered hand-over of its results to the window.
#include "app/OutboxSender.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/LookupFailure.h"
#include "formats/Cp1252.h"
#include "service/EHttpProtocolError.h"
#include "service/HttpClient.h"
#include "service/RequestBounds.h"
#include "service/ServiceUrls.h"
#include "service/TrustStore.h"
#include "ui/StationApplication.h"
#include "ui/StationWait.h"

namespace app {

namespace {

constexpr QEvent::Type kResultEvent = QEvent::Type(QEvent::User + 717);
// The one reply of the registration the station recognises; compared with the whole reply.
constexpr std::string_view kUnknownBib = "This bib does not exists";

}  // namespace

std::chrono::milliseconds OutboxSender::firstRetry{30'000};
std::chrono::milliseconds OutboxSender::longestRetry{300'000};

OutboxSender::OutboxSender(OutboxStore& store, service::ServiceHosts hosts)
    : store_(store), hosts_(std::move(hosts)), backoff_(firstRetry) {
  thread_ = std::thread([this] { run(); });
}

OutboxSender::~OutboxSender() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void OutboxSender::setCredentials(const std::string& user, const std::string& password) {
  {
    std::lock_guard lock(mutex_);
    user_ = user;
    password_ = password;
  }
}

void OutboxSender::forgetCredentials() {
  std::lock_guard lock(mutex_);
  user_.clear();
  password_.clear();
}

bool OutboxSender::hasCredentials() const {
  std::lock_guard lock(mutex_);
  return !user_.empty();
}

void OutboxSender::wake() {
  {
    std::lock_guard lock(mutex_);
    wakeRequested_ = true;
  }
  wake_.notify_all();
}

void OutboxSender::entryAdded() {
  {
    std::lock_guard lock(mutex_);
    if (!retryAt_) retryAt_ = std::chrono::steady_clock::now() + backoff_;
  }
  wake_.notify_all();
}

void OutboxSender::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    const bool due = wakeRequested_ || (retryAt_ && std::chrono::steady_clock::now() >= *retryAt_);
    if (!due) {
      // Woken by every change (a new pause, a wake, stopping), each looked at afresh above.
      if (retryAt_) {
        const auto until = *retryAt_;
        wake_.wait_until(lock, until);
      } else {
        wake_.wait(lock);
      }
      continue;
    }
    wakeRequested_ = false;
    retryAt_.reset();
    if (user_.empty()) continue;  // nothing is sent without credentials; a login wakes us
    lock.unlock();
    tryOne();
    lock.lock();
  }
}

void OutboxSender::tryOne() {
  std::optional<OutboxEntry> next;
  try {
    next = store_.nextWaiting();
  } catch (const OutboxError& error) {
    post({OutboxResult::Kind::StoreFailed, {}, error.what(), false});
    std::lock_guard lock(mutex_);
    retryAt_ = std::chrono::steady_clock::now() + backoff_;
    return;
  }
  if (!next) {
    std::lock_guard lock(mutex_);
    backoff_ = firstRetry;
    return;
  }
  const OutboxEntry entry = *next;
  // Sent already, but the store could not let go of it then: it must not go out a second time.
  if (sentButKept_.count(entry.id) != 0) {
    try {
      store_.remove(entry.id);
      sentButKept_.erase(entry.id);
      std::lock_guard lock(mutex_);
      wakeRequested_ = true;
    } catch (const OutboxError& error) {
      post({OutboxResult::Kind::StoreFailed, entry, error.what(), false});
      std::lock_guard lock(mutex_);
      retryAt_ = std::chrono::steady_clock::now() + backoff_;
    }
    return;
  }

  std::string user, password;
  {
    std::lock_guard lock(mutex_);
    user = user_;
    password = password_;
  }

  // Made here, on the thread that uses it, and kept for the next entry: loading the trust store
  // takes a moment, and nothing of it is shared with the window's clients.
  static thread_local std::unique_ptr<service::HttpClient> http;
  if (!http) {
    http = std::make_unique<service::HttpClient>(service::HttpClient::Options{"Utboks", true, true},
                                                 service::TrustStore::fromEnvironment());
  }
  http->setCancelCheck([this] {
    std::lock_guard lock(mutex_);
    return stopping_;
  });

  OutboxResult result;
  result.entry = entry;
  bool sendNext = true;
  try {
    const std::string reply = http->getText(
        service::setChipsUrl(hosts_, user, password, entry.eventUid, entry.bib, entry.chip),
        service::requestBounds(service::Endpoint::SetChips), service::HttpClient::Connection::Fresh);
    if (reply == kUnknownBib) {
      result.kind = OutboxResult::Kind::Refused;
      result.cause = "Ukjent startnr";
      store_.setState(entry.id, OutboxState::Failed, result.cause);
    } else {
      result.kind = OutboxResult::Kind::Sent;
      try {
        store_.remove(entry.id);
      } catch (const OutboxError&) {
        sentButKept_.insert(entry.id);
        throw;
      }
    }
  } catch (const service::EHttpProtocolError& error) {
    result.kind = OutboxResult::Kind::Refused;
    result.cause = describeLookupFailure(error).cause;
    result.credentialsRefused = error.status() == 401 || error.status() == 403;
    try {
      store_.setState(entry.id, OutboxState::Failed, result.cause);
    } catch (const OutboxError& storeError) {
      result.cause += std::string(" / ") + storeError.what();
    }
    if (result.credentialsRefused) {
      forgetCredentials();
      sendNext = false;
    }
  } catch (const OutboxError& error) {
    // A registration that went through is still said as sent; the store is tried again later.
    if (result.kind != OutboxResult::Kind::Sent) result.kind = OutboxResult::Kind::StoreFailed;
    result.cause = error.what();
    sendNext = false;
  } catch (const std::exception& error) {
    result.cause = describeLookupFailure(error).cause;
    {
      std::lock_guard lock(mutex_);
      if (stopping_ && !http->requestWentOut()) return;  // cut short by the window closing
    }
    try {
      if (http->requestWentOut()) {
        result.kind = OutboxResult::Kind::Uncertain;
        store_.setState(entry.id, OutboxState::Uncertain, formats::W("Usikkert om registreringen kom fram"));
      } else {
        result.kind = OutboxResult::Kind::StillWaiting;
        store_.noteAttempt(entry.id, result.cause);
        sendNext = false;
      }
    } catch (const OutboxError& storeError) {
      result.kind = OutboxResult::Kind::StoreFailed;
      result.cause = storeError.what();
      sendNext = false;
    }
  }
  post(result);

  std::lock_guard lock(mutex_);
  if (result.kind == OutboxResult::Kind::StillWaiting || result.kind == OutboxResult::Kind::StoreFailed ||
      !sendNext) {
    retryAt_ = std::chrono::steady_clock::now() + backoff_;
    backoff_ = std::min(backoff_ * 2, longestRetry);
    return;
  }
  backoff_ = firstRetry;
  if (sendNext) wakeRequested_ = true;
}

void OutboxSender::post(OutboxResult result) {
  {
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(result));
  }
  QCoreApplication::postEvent(this, new QEvent(kResultEvent));
}

bool OutboxSender::event(QEvent* event) {
  if (event->type() != kResultEvent) return QObject::event(event);
  // Posted events are delivered inside a wait too; what comes then waits for the release.
  if (held_ == 0 && !ui::StationWait::active()) deliver();
  return true;
}

void OutboxSender::release() {
  if (held_ == 0 || --held_ > 0) return;
  deliver();
}

bool OutboxSender::holdingResults() const {
  std::lock_guard lock(mutex_);
  return held_ > 0 && !results_.empty();
}

void OutboxSender::deliver() {
  // A handler of a result that waits (a dialog) must not hand on the next one inside it.
  if (delivering_) return;
  delivering_ = true;
  for (;;) {
    std::optional<OutboxResult> next;
    {
      std::lock_guard lock(mutex_);
      if (held_ > 0 || results_.empty()) break;
      next = std::move(results_.front());
      results_.pop_front();
    }
    if (onResult) ui::runGuarded([&] { onResult(*next); });
  }
  delivering_ = false;
}

}  // namespace app
