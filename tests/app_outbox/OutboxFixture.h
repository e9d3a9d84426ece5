// A main window against the in-process service simulator with its own outbox and log folder,
// short retry pauses, and helpers to register a chip and read the outbox and the log back.
#pragma once

#include <QDate>
#include <QFile>

#include <string>
#include <vector>

#include "app/CheckLog.h"
#include "app/OutboxSender.h"
#include "app/OutboxStore.h"
#include "app_log/CsvFile.h"
#include "app_startlist/StartListWindowFixture.h"
#include "ui/Colours.h"

namespace outboxtest {

// Columns of the check log.
inline constexpr std::size_t kChipColumn = 2;
inline constexpr std::size_t kSourceColumn = 9;
inline constexpr std::size_t kRegisteredColumn = 14;

class OutboxWindow : public startlisttest::StartListWindow {
 protected:
  void SetUp() override {
    // Pauses a test can wait out; the order and the doubling stay as in the station.
    app::OutboxSender::firstRetry = std::chrono::milliseconds(200);
    app::OutboxSender::longestRetry = std::chrono::milliseconds(800);
    StartListWindow::SetUp();
  }

  void TearDown() override {
    StartListWindow::TearDown();
    app::OutboxSender::firstRetry = std::chrono::milliseconds(30'000);
    app::OutboxSender::longestRetry = std::chrono::milliseconds(300'000);
  }

  void registerChip(const std::string& bib, const std::string& chip) {
    showUnknownChipEntry(bib, chip);
    QTest::mouseClick(f().btukjent, Qt::LeftButton);
  }

  std::vector<app::OutboxEntry> outboxEntries() { return w->outbox().entries(); }

  QString outboxFile() const { return dataDir_.path() + QStringLiteral("/outbox.sqlite"); }

  // Every line of today's log after the header.
  logtest::Rows logRows() {
    w->checkLog().waitUntilWritten();
    logtest::Rows rows = logtest::parseCsv(logtest::fileBytes(w->checkLog().fileFor(QDate::currentDate())));
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
  }

  // The log lines whose owner source starts with `prefix`.
  logtest::Rows logRowsWithSource(const std::string& prefix) {
    logtest::Rows found;
    for (auto& row : logRows()) {
      if (row.size() > kSourceColumn && row[kSourceColumn].rfind(prefix, 0) == 0) found.push_back(row);
    }
    return found;
  }

  std::string indicator() const { return f().btutboks->isVisible() ? f().btutboks->caption() : std::string(); }

  using Registration = servicesim::ServiceSimulator::Registration;
};

}  // namespace outboxtest
