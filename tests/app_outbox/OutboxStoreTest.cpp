// The outbox's SQLite store on its own: order, replacement, states, what reaches the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/OutboxStore.h"
#include "formats/Cp1252.h"

namespace {

using app::OutboxEntry;
using app::OutboxState;
using app::OutboxStore;
using formats::W;

struct Row {
  std::string event, chip, bib;
  OutboxState state;
};

std::vector<Row> rowsOf(OutboxStore& store) {
  std::vector<Row> rows;
  for (const OutboxEntry& e : store.entries()) rows.push_back({e.eventUid, e.chip, e.bib, e.state});
  return rows;
}

bool operator==(const Row& a, const Row& b) {
  return a.event == b.event && a.chip == b.chip && a.bib == b.bib && a.state == b.state;
}

void PrintTo(const Row& r, std::ostream* os) { *os << r.event << "/" << r.chip << "/" << r.bib << "/" << int(r.state); }

std::string pragma(const QString& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

TEST(OutboxStore, KeepsEntriesInTheOrderMadeAndANewerOneOfTheSameChipAndEventReplacesTheOlder) {
  QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/sub/outbox.sqlite");
  {
    OutboxStore store(file);
    // Nothing on disk until the first entry.
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.nextWaiting());
    EXPECT_FALSE(QFileInfo::exists(file));

    store.add("2026-05-17T10:00:00+02:00", "4711", "4123477", "101");
    store.add("2026-05-17T10:00:01+02:00", "4711", "4123485", "102");
    store.add("2026-05-17T10:00:02+02:00", "5000", "4123477", "7");  // same chip, other event
    const OutboxEntry failed = store.add("2026-05-17T10:00:03+02:00", "4711", "4200036", W("Å1"));
    store.setState(failed.id, OutboxState::Failed, W("Feil fra serveren: HTTP/1.1 500 Internal Server Error"));
    // The corrections: a waiting entry and a failed one are both replaced, and go to the end.
    store.add("2026-05-17T10:00:04+02:00", "4711", "4123477", "103");
    store.add("2026-05-17T10:00:05+02:00", "4711", "4200036", W("Å2"));
  }
  OutboxStore reopened(file);
  const std::vector<Row> expected = {{"4711", "4123485", "102", OutboxState::Waiting},
                                     {"5000", "4123477", "7", OutboxState::Waiting},
                                     {"4711", "4123477", "103", OutboxState::Waiting},
                                     {"4711", "4200036", W("Å2"), OutboxState::Waiting}};
  EXPECT_EQ(rowsOf(reopened), expected);
  ASSERT_TRUE(reopened.nextWaiting());
  EXPECT_EQ(reopened.nextWaiting()->bib, "102");
  ASSERT_TRUE(reopened.waitingFor("4711", "4123477"));
  EXPECT_EQ(reopened.waitingFor("4711", "4123477")->bib, "103");
  EXPECT_FALSE(reopened.waitingFor("4712", "4123477"));
  EXPECT_EQ(reopened.entries()[0].made, "2026-05-17T10:00:01+02:00");

  // A try that did not get through is counted with its cause; an uncertain one is no longer
  // waiting; a removed one is gone, and removing it again says so.
  const OutboxEntry first = *reopened.nextWaiting();
  reopened.noteAttempt(first.id, "Ingen kontakt med serveren");
  reopened.noteAttempt(first.id, "Tidsavbrudd");
  EXPECT_EQ(reopened.entries()[0].attempts, 2);
  EXPECT_EQ(reopened.entries()[0].cause, "Tidsavbrudd");
  reopened.setState(first.id, OutboxState::Uncertain, "Usikkert om registreringen kom fram");
  EXPECT_EQ(reopened.nextWaiting()->bib, "7");
  EXPECT_TRUE(reopened.remove(first.id));
  EXPECT_FALSE(reopened.remove(first.id));
  EXPECT_EQ(reopened.entries().size(), 3u);

  // Kept as the design asks: a write-ahead log, readable by others; text as UTF-8.
  EXPECT_EQ(pragma(file, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(pragma(file, "SELECT bib FROM outbox ORDER BY id DESC LIMIT 1"), "Å2");
}

TEST(OutboxStore, AFolderThatCannotBeMadeIsAnErrorInPlainWords) {
  QTemporaryDir dir;
  // A file where the folder would have to be.
  QFile blocker(dir.path() + QStringLiteral("/blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  OutboxStore store(dir.path() + QStringLiteral("/blocked/outbox.sqlite"));
  EXPECT_TRUE(store.entries().empty());
  try {
    store.add("2026-05-17T10:00:00+02:00", "4711", "4123477", "101");
    FAIL() << "no error";
  } catch (const app::OutboxError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(W("Utboksen kan ikke lagres"), 0), 0u) << error.what();
  }
}

}  // namespace
