// CheckLog: the written record of every check, one CSV file per day, appended line by line.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app {

// One CSV field (UTF-8) quoted as RFC 4180 asks, with ";" as the separator. A field that a
// spreadsheet would take as a formula (it starts with "=", "+", "-", "@" or a control character)
// gets a leading "'" so that a name from outside can never run as one; a lone "-" stays as it is.
std::string csvField(const std::string& text);
// One CSV record, ended by CR LF.
std::string csvLine(const std::vector<std::string>& fields);
// Local time in ISO 8601 with its offset from UTC, e.g. "2026-05-17T10:03:05+02:00".
std::string isoLocalTime(const QDateTime& when);

// Files are named "checks-YYYY-MM-DD.csv" after the local date of the line. A new file starts
// with a UTF-8 byte order mark and the header row, so that a spreadsheet set up for Norway opens
// it in columns with æøå intact.
//
// Lines are written on a worker thread of the log's own: append() only queues the line, so a
// check never waits for the disk, and the worker writes, flushes and syncs each line before the
// next. A file whose last line was cut short (power loss) gets that line closed (a quote left
// open is closed too) before the next one, so the lines before and after it stay whole.
//
// A line that cannot be written (no folder, no permission, disk full) is kept and written with
// the next one once the fault is gone; the fault is reported once through onError, on the thread
// that owns the log, until a line gets through again.
class CheckLog : public QObject {
 public:
  CheckLog(QString folder, std::vector<std::string> header);
  ~CheckLog() override;  // writes what is queued (one last try), then stops the worker

  // The folder the station logs to: $BRIKKESJEKK_LOG_DIR, or the application's data folder.
  static QString folderFromEnvironment();

  const QString& folder() const { return folder_; }
  QString fileFor(const QDate& day) const;

  // Queues one line stamped with `when`: its local time is put before `fields` (UTF-8).
  void append(const QDateTime& when, const std::vector<std::string>& fields);

  // Waits until every queued line has been written or has failed (for tests and shutdown).
  void waitUntilWritten();

  // Told the error box's text (Windows-1252) when writing starts failing.
  std::function<void(const std::string& message)> onError;

 private:
  struct Line {
    QDate day;
    std::string text;
  };

  void run();
  // Writes one line; on failure returns the error box's text.
  std::optional<std::string> write(const Line& line);

  const QString folder_;
  const std::string headerLine_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Line> queue_;  // lines not yet written, oldest first
  bool busy_ = false;
  bool retryPending_ = false;  // a failed line waits for the next append
  bool stopping_ = false;
  std::thread worker_;  // started with the first line

  // Worker only.
  bool faultReported_ = false;
  std::map<QString, bool> tailChecked_;  // files whose end this run has looked at since a fault
};

}  // namespace app
