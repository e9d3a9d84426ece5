// The registration outbox on disk: one SQLite table, written through at every change.
#include "app/OutboxStore.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "formats/Cp1252.h"

namespace app {

namespace {

// Names as stored in the state column; stateFrom reads them back, so the two must stay paired. The
// return after the switch covers a value outside the enum.
const char* stateName(OutboxState state) {
  switch (state) {
    case OutboxState::Waiting: return "waiting";
    case OutboxState::Failed: return "failed";
    case OutboxState::Uncertain: return "uncertain";
  }
  return "waiting";
}

// Any text other than "failed" or "uncertain" reads as Waiting, so a row with an unexpected state
// is picked up again by nextWaiting.
OutboxState stateFrom(std::string_view name) {
  if (name == "failed") return OutboxState::Failed;
  if (name == "uncertain") return OutboxState::Uncertain;
  return OutboxState::Waiting;
}

// A prepared statement that finalises itself.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, and ok() reports it. sqlite3_finalize accepts a null
  // statement, so the destructor needs no check.
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  // Text from the station (Windows-1252) is kept as UTF-8, so the file reads right elsewhere.
  bool bindText(int index, const std::string& cp1252) {
    const std::string utf8 = formats::cp1252ToUtf8(cp1252);
    return sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
  }
  bool bindInt(int index, std::int64_t value) { return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK; }
  // A NULL column gives an empty string. The length comes from sqlite3_column_bytes, not a
  // terminator, and the text is turned back into Windows-1252 for the caller.
  std::string text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? formats::utf8ToCp1252(std::string_view(bytes, sqlite3_column_bytes(stmt_, column)))
                 : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The order here is the column order select reads by index: 0 id through 7 attempts.
constexpr const char* kColumns = "id, made, event, chip, bib, state, cause, attempts";

}  // namespace

OutboxStore::OutboxStore(QString file) : file_(std::move(file)) {}

OutboxStore::~OutboxStore() {
  if (db_) sqlite3_close(db_);
}

// An unset or empty variable falls back to the platform's per-application data folder.
QString OutboxStore::fileFromEnvironment() {
  QString folder = qEnvironmentVariable("BRIKKESJEKK_DATA_DIR");
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return folder + QStringLiteral("/outbox.sqlite");
}

// Always throws. The connection's own message is added only while a connection is open.
void OutboxStore::fail(const std::string& what) {
  std::string detail = db_ ? sqlite3_errmsg(db_) : "";
  throw OutboxError(formats::W("Utboksen kan ikke brukes (") + formats::W(file_.toStdString()) + "): " + what +
                    (detail.empty() ? "" : ": " + formats::W(detail)));
}

// SQLite allocates the error message, so it is freed with sqlite3_free before fail throws.
void OutboxStore::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "";
    sqlite3_free(message);
    fail(formats::W(text));
  }
}

// Does nothing once open. With create false a missing file returns false, so reads and updates
// never create the file; only add() passes true.
bool OutboxStore::open(bool create) {
  if (db_) return true;
  const QFileInfo info(file_);
  if (!create && !info.exists()) return false;
  if (create && !QDir().mkpath(info.absolutePath())) {
    throw OutboxError(formats::W("Utboksen kan ikke lagres: mappen ") + formats::W(info.absolutePath().toStdString()) +
                      formats::W(" kan ikke lages"));
  }
  const QByteArray path = file_.toUtf8();
  // NOMUTEX drops SQLite's per-connection locking. Every public call already takes mutex_ before
  // touching db_.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  // sqlite3_open_v2 can hand back a handle even when it fails. It is closed and db_ cleared so the
  // next call starts over.
  if (sqlite3_open_v2(path.constData(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string detail = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    throw OutboxError(formats::W("Utboksen kan ikke åpnes (") + formats::W(file_.toStdString()) + "): " +
                      formats::W(detail));
  }
  try {
    // Another program reading the file (a copy for support) must not fail a registration.
    sqlite3_busy_timeout(db_, 2000);
    exec("PRAGMA journal_mode=WAL");
    // Each commit reaches the disk before it returns, the WAL's own sync included.
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE IF NOT EXISTS outbox ("
         " id INTEGER PRIMARY KEY AUTOINCREMENT,"
         " made TEXT NOT NULL, event TEXT NOT NULL, chip TEXT NOT NULL, bib TEXT NOT NULL,"
         " state TEXT NOT NULL, cause TEXT NOT NULL DEFAULT '', attempts INTEGER NOT NULL DEFAULT 0)");
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
  return true;
}

OutboxEntry OutboxStore::add(const std::string& made, const std::string& eventUid, const std::string& chip,
                             const std::string& bib) {
  std::lock_guard lock(mutex_);
  open(true);
  // IMMEDIATE takes the write lock at once. The delete and the insert then land together or not at
  // all.
  exec("BEGIN IMMEDIATE");
  try {
    // Removes any entry of the same chip in the same event, whatever its state. This keeps
    // waitingFor to at most one match per event and chip.
    Statement drop(db_, "DELETE FROM outbox WHERE event = ?1 AND chip = ?2");
    if (!drop.ok() || !drop.bindText(1, eventUid) || !drop.bindText(2, chip) || sqlite3_step(drop.get()) != SQLITE_DONE) {
      fail("DELETE");
    }
    Statement insert(db_, "INSERT INTO outbox (made, event, chip, bib, state) VALUES (?1, ?2, ?3, ?4, 'waiting')");
    if (!insert.ok() || !insert.bindText(1, made) || !insert.bindText(2, eventUid) || !insert.bindText(3, chip) ||
        !insert.bindText(4, bib) || sqlite3_step(insert.get()) != SQLITE_DONE) {
      fail("INSERT");
    }
    exec("COMMIT");
  } catch (...) {
    // The rollback's own result is ignored; the first error is the one that propagates.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  OutboxEntry entry;
  // Read after the commit while mutex_ is still held, so no other call on this store can have
  // inserted in between.
  entry.id = sqlite3_last_insert_rowid(db_);
  entry.made = made;
  entry.eventUid = eventUid;
  entry.chip = chip;
  entry.bib = bib;
  return entry;
}

// Callers hold mutex_. `where` is pasted into the SQL, and args bind to ?1, ?2 … in order. ORDER
// BY id returns entries in the order they were added. A missing file yields an empty list.
std::vector<OutboxEntry> OutboxStore::select(const char* where, const std::vector<std::string>& args) {
  std::vector<OutboxEntry> out;
  if (!open(false)) return out;
  const std::string sql = std::string("SELECT ") + kColumns + " FROM outbox " + where + " ORDER BY id";
  Statement query(db_, sql.c_str());
  if (!query.ok()) fail("SELECT");
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!query.bindText(static_cast<int>(i + 1), args[i])) fail("SELECT");
  }
  for (;;) {
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail("SELECT");
    OutboxEntry entry;
    entry.id = sqlite3_column_int64(query.get(), 0);
    entry.made = query.text(1);
    entry.eventUid = query.text(2);
    entry.chip = query.text(3);
    entry.bib = query.text(4);
    entry.state = stateFrom(query.text(5));
    entry.cause = query.text(6);
    entry.attempts = sqlite3_column_int(query.get(), 7);
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<OutboxEntry> OutboxStore::entries() {
  std::lock_guard lock(mutex_);
  return select("", {});
}

std::optional<OutboxEntry> OutboxStore::nextWaiting() {
  std::lock_guard lock(mutex_);
  // The front is the lowest id, which is the oldest waiting entry.
  std::vector<OutboxEntry> found = select("WHERE state = 'waiting'", {});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<OutboxEntry> OutboxStore::waitingFor(const std::string& eventUid, const std::string& chip) {
  std::lock_guard lock(mutex_);
  std::vector<OutboxEntry> found = select("WHERE state = 'waiting' AND event = ?1 AND chip = ?2", {eventUid, chip});
  if (found.empty()) return std::nullopt;
  // The back is the highest id. Because add() drops older rows of the same event and chip, there
  // is normally only one.
  return found.back();
}

void OutboxStore::noteAttempt(std::int64_t id, const std::string& cause) {
  std::lock_guard lock(mutex_);
  // With no file there is nothing to update, so it returns quietly. An id that is no longer
  // present updates no row and raises no error.
  if (!open(false)) return;
  Statement update(db_, "UPDATE outbox SET attempts = attempts + 1, cause = ?1 WHERE id = ?2");
  if (!update.ok() || !update.bindText(1, cause) || !update.bindInt(2, id) || sqlite3_step(update.get()) != SQLITE_DONE) {
    fail("UPDATE");
  }
}

void OutboxStore::setState(std::int64_t id, OutboxState state, const std::string& cause) {
  std::lock_guard lock(mutex_);
  if (!open(false)) return;
  Statement update(db_, "UPDATE outbox SET state = ?1, cause = ?2 WHERE id = ?3");
  if (!update.ok() || !update.bindText(1, stateName(state)) || !update.bindText(2, cause) || !update.bindInt(3, id) ||
      sqlite3_step(update.get()) != SQLITE_DONE) {
    fail("UPDATE");
  }
}

bool OutboxStore::remove(std::int64_t id) {
  std::lock_guard lock(mutex_);
  if (!open(false)) return false;
  Statement drop(db_, "DELETE FROM outbox WHERE id = ?1");
  if (!drop.ok() || !drop.bindInt(1, id) || sqlite3_step(drop.get()) != SQLITE_DONE) fail("DELETE");
  // sqlite3_changes counts the rows deleted by this statement. An id already gone gives 0, so the
  // result is false.
  return sqlite3_changes(db_) > 0;
}

}  // namespace app
