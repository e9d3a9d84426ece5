// CheckLog: CSV formatting, and the worker that appends, flushes and syncs each line.
#include "app/CheckLog.h"

#include <QFile>
#include <QStandardPaths>
#include <QTimeZone>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/Cp1252.h"

namespace app {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// More lines than a station checks in a day; beyond it the oldest unwritten line gives way.
constexpr std::size_t kMaxQueued = 20000;

std::string cause(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return formats::W("mappen finnes ikke og kan ikke lages");
    case EACCES:
    case EPERM:
    case EROFS:
      return formats::W("ingen skrivetilgang");
    case ENOSPC:
    case EDQUOT:
      return formats::W("disken er full");
    default:
      return std::strerror(error);
  }
}

// Writes all of `bytes`, across partial writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// What must go before the next line so that it starts a record of its own: nothing when the file
// ends in a whole line; a line end after a cut line; a closing quote first when the cut fell
// inside a quoted field (every whole record holds an even number of quotes). Returns false when
// the file cannot be read.
bool tailRepair(const std::string& path, std::string& repair) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool oddQuotes = false;
  char last = '\n';
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) oddQuotes ^= buffer[i] == '"';
    last = buffer[n - 1];
  }
  ::close(fd);
  repair.clear();
  if (oddQuotes) {
    repair = "\"\r\n";
  } else if (last != '\n') {
    repair = "\r\n";
  }
  return true;
}

}  // namespace

std::string csvField(const std::string& text) {
  std::string value = text;
  const char first = value.empty() ? '\0' : value.front();
  const bool formula = first == '=' || first == '+' || first == '@' ||
                       (first == '-' && value.size() > 1) ||
                       (!value.empty() && static_cast<unsigned char>(first) < 0x20);
  if (formula) value.insert(value.begin(), '\'');
  if (value.find_first_of(";\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ';';
    line += csvField(fields[i]);
  }
  line += "\r\n";
  return line;
}

std::string isoLocalTime(const QDateTime& when) {
  const QDateTime local = when.toLocalTime();
  const int offset = local.offsetFromUtc();
  const int minutes = (offset < 0 ? -offset : offset) / 60;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString() + zone;
}

CheckLog::CheckLog(QString folder, std::vector<std::string> header)
    : folder_(std::move(folder)), headerLine_(csvLine(header)) {}

CheckLog::~CheckLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

QString CheckLog::folderFromEnvironment() {
  const QString configured = qEnvironmentVariable("BRIKKESJEKK_LOG_DIR");
  if (!configured.isEmpty()) return configured;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CheckLog::fileFor(const QDate& day) const {
  return folder_ + QStringLiteral("/checks-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(".csv");
}

void CheckLog::append(const QDateTime& when, const std::vector<std::string>& fields) {
  std::vector<std::string> all;
  all.reserve(fields.size() + 1);
  all.push_back(isoLocalTime(when));
  all.insert(all.end(), fields.begin(), fields.end());
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(Line{when.toLocalTime().date(), csvLine(all)});
    if (queue_.size() > kMaxQueued) queue_.pop_front();
    retryPending_ = false;
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
}

void CheckLog::waitUntilWritten() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !busy_ && (queue_.empty() || retryPending_); });
}

void CheckLog::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    busy_ = false;
    idle_.notify_all();
    wake_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !retryPending_); });
    if (queue_.empty()) return;  // stopping with nothing left
    // When stopping, lines that failed get one last try.
    busy_ = true;
    retryPending_ = false;
    while (!queue_.empty()) {
      const Line line = queue_.front();
      lock.unlock();
      const std::optional<std::string> error = write(line);
      lock.lock();
      if (error) {
        retryPending_ = true;
        if (!faultReported_) {
          faultReported_ = true;
          QMetaObject::invokeMethod(
              this, [this, message = *error] { if (onError) onError(message); }, Qt::QueuedConnection);
        }
        break;
      }
      faultReported_ = false;
      queue_.pop_front();
    }
    if (stopping_) {
      busy_ = false;
      idle_.notify_all();
      return;
    }
  }
}

std::optional<std::string> CheckLog::write(const Line& line) {
  const QString file = fileFor(line.day);
  const std::string path = QFile::encodeName(file).toStdString();
  auto failure = [&file](int error) {
    return formats::W("Sjekkloggen kan ikke skrives (") + formats::utf8ToCp1252(file.toStdString()) +
           "): " + cause(error) + formats::W(". Sjekkingen går videre, og loggen skrives når feilen er rettet");
  };

  // No data folder known (no home folder): never fall back to the file system's root.
  if (folder_.isEmpty()) return failure(ENOENT);
  std::error_code ec;
  std::filesystem::create_directories(QFile::encodeName(folder_).toStdString(), ec);
  if (ec) return failure(ec.value());

  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return failure(errno);
  auto fail = [&](int error) {
    ::close(fd);
    // A write that failed half-way may have left a cut line; look at the end again next time.
    tailChecked_[file] = false;
    return failure(error);
  };

  struct stat status {};
  if (::fstat(fd, &status) != 0) return fail(errno);
  std::string bytes;
  if (status.st_size == 0) {
    bytes.append(kBom);
    bytes += headerLine_;
  } else if (!tailChecked_[file]) {
    std::string repair;
    if (!tailRepair(path, repair)) return fail(errno);
    bytes += repair;
  }
  bytes += line.text;
  if (!writeAll(fd, bytes)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    tailChecked_[file] = false;
    return failure(errno);
  }
  tailChecked_[file] = true;
  return std::nullopt;
}

}  // namespace app
