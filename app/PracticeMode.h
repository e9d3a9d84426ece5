// The practice mode: the service simulator and the reader panel started with the demo data, and
// the environment that points the station at them.
#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QProcess;

namespace app {

class PracticeMode {
 public:
  // The helper programs and the demo data they serve.
  struct Programs {
    QString serviceSimulator;
    QString readerPanel;
    QString demoData;  // empty: the simulator's own default
  };

  // Where the reader panel's commands come from: the station's own standard input (a terminal,
  // or a script's FIFO), or sendToReader.
  enum class ReaderInput { Forwarded, Managed };

  // The helpers beside the station's program in `stationDir`: installed under
  // <prefix>/lib/brikkesjekk (data under <prefix>/share/brikkesjekk), or in the build tree.
  static std::optional<Programs> locate(const QString& stationDir);

  // The practice station's check log folder: one of its own under the station's data folder, so
  // that practice checks never mix with a real start's.
  static QString logFolder();

  PracticeMode(Programs programs, ReaderInput input);
  // Ends both helpers; each removes its own temporary folders.
  ~PracticeMode();
  PracticeMode(const PracticeMode&) = delete;
  PracticeMode& operator=(const PracticeMode&) = delete;

  // Starts both helpers and waits until each has printed where it is. Raises std::runtime_error
  // with a Norwegian text when one does not start within `timeout`. The helpers end by
  // themselves when this process ends in any way, killed included.
  void start(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // The variables that point the station at the helpers, its log folder included (UTF-8).
  const std::vector<std::pair<std::string, std::string>>& environment() const { return environment_; }
  // Puts them into this process's environment, over any configured value.
  void applyEnvironment() const;

  // What the practice station prints when it has started (UTF-8): how to practise, then the
  // environment() lines as NAME=value, for scripts.
  std::string instructions() const;

  // A command line for the reader panel (ReaderInput::Managed), e.g. "chip 4123451 4123451 300".
  void sendToReader(const std::string& line);

  // The helpers' process IDs while they run.
  std::vector<qint64> processIds() const;

  // Ends both helpers and waits for them.
  void stop();

 private:
  Programs programs_;
  ReaderInput input_;
  std::unique_ptr<QProcess> services_;
  std::unique_ptr<QProcess> reader_;
  std::vector<std::pair<std::string, std::string>> environment_;
};

}  // namespace app
