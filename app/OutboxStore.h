// OutboxStore: the registrations that could not reach the service yet, kept on disk in SQLite.
#pragma once

#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace app {

// What became of an entry so far.
enum class OutboxState {
  Waiting,    // not sent yet; the sender tries it
  Failed,     // the service refused it; waits for the operator
  Uncertain,  // went out but no answer came; waits for the operator
};

struct OutboxEntry {
  std::int64_t id = 0;  // grows with each entry: the order they were made in
  std::string made;     // local time it was made, ISO 8601 with offset
  std::string eventUid, chip, bib;  // Windows-1252, as the registration would send them
  OutboxState state = OutboxState::Waiting;
  std::string cause;  // Windows-1252: why the last try did not get through; empty before a try
  int attempts = 0;
};

// The store could not be read or written; what() is the operator's text (Windows-1252).
class OutboxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One SQLite file in WAL mode with synchronous=FULL: an entry added has reached the disk when
// add() returns, so neither a crash nor a power cut loses it. It holds the event, chip, start
// number and time of each registration, never a user name or password.
//
// The file is created with the first entry; until then nothing touches the disk, so a station
// that never needed the outbox leaves no file behind. Safe to use from several threads: every
// call takes the store's own lock, and no call waits for anything but the disk.
class OutboxStore {
 public:
  explicit OutboxStore(QString file);
  ~OutboxStore();
  OutboxStore(const OutboxStore&) = delete;
  OutboxStore& operator=(const OutboxStore&) = delete;

  // "outbox.sqlite" in $BRIKKESJEKK_DATA_DIR, or else in the application's data folder.
  static QString fileFromEnvironment();

  const QString& file() const { return file_; }

  // Keeps a new waiting entry and returns it. An entry of the same chip in the same event, in
  // whatever state, goes: the newer registration is the operator's correction.
  OutboxEntry add(const std::string& made, const std::string& eventUid, const std::string& chip,
                  const std::string& bib);

  // Every entry, oldest first.
  std::vector<OutboxEntry> entries();
  // The oldest waiting entry.
  std::optional<OutboxEntry> nextWaiting();
  // The waiting entry of this chip in this event.
  std::optional<OutboxEntry> waitingFor(const std::string& eventUid, const std::string& chip);

  // A try that did not get through: the entry keeps its state, counts the try and its cause.
  void noteAttempt(std::int64_t id, const std::string& cause);
  void setState(std::int64_t id, OutboxState state, const std::string& cause);
  // False when it was no longer there.
  bool remove(std::int64_t id);

 private:
  // Opens the file; with `create` false a missing file leaves the store closed (returns false).
  bool open(bool create);
  void exec(const char* sql);
  [[noreturn]] void fail(const std::string& what);
  std::vector<OutboxEntry> select(const char* where, const std::vector<std::string>& args);

  const QString file_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace app
