// The practice mode: starting, watching and ending the two helper programs.
#include "app/PracticeMode.h"

#ifdef __linux__
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <stdexcept>

namespace app {

namespace {

// A helper must never outlive the station, also when the station is killed: the kernel sends it
// SIGTERM when the station's process ends, and each helper then removes its own temporary
// folders. A station that ended before the helper got this far is caught by its parent check.
// Elsewhere the helpers end when the station closes normally.
void endWithStation(QProcess& process) {
#ifdef __linux__
  const pid_t station = ::getpid();
  process.setChildProcessModifier([station] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != station) ::_exit(1);
  });
#else
  (void)process;
#endif
}

// Reads the helper's lines of the form NAME=value (and "slave ...") until `done` says all are
// there; the lines are handed to `take`.
template <class Take, class Done>
void readStartLines(QProcess& process, const QString& name, const QDeadlineTimer& deadline, Take take, Done done) {
  while (!done()) {
    if (process.canReadLine()) {
      take(QString::fromUtf8(process.readLine()).trimmed());
      continue;
    }
    if (process.state() == QProcess::NotRunning || deadline.hasExpired()) {
      throw std::runtime_error("Øvingsmodus: " + name.toStdString() + " startet ikke (" +
                               process.program().toStdString() + ").");
    }
    process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
}

void endProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(2000);
  }
}

}  // namespace

std::optional<PracticeMode::Programs> PracticeMode::locate(const QString& stationDir) {
  const QDir dir(stationDir);
  // Installed: <prefix>/bin/brikkesjekk beside <prefix>/lib/brikkesjekk/.
  const QString installed = dir.absoluteFilePath(QStringLiteral("../lib/brikkesjekk/"));
  const QString data = dir.absoluteFilePath(QStringLiteral("../share/brikkesjekk/demo-data.json"));
  if (QFileInfo(installed + QStringLiteral("brikkesjekk-servicesim")).isExecutable() &&
      QFileInfo(installed + QStringLiteral("brikkesjekk-readerpanel")).isExecutable()) {
    return Programs{QDir::cleanPath(installed + QStringLiteral("brikkesjekk-servicesim")),
                    QDir::cleanPath(installed + QStringLiteral("brikkesjekk-readerpanel")),
                    QFileInfo::exists(data) ? QDir::cleanPath(data) : QString()};
  }
  // The build tree: <build>/app/brikkesjekk beside <build>/tools/...; the simulator knows where
  // its demo data lies in the source tree.
  const QString services = QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../tools/servicesim/brikkesjekk-servicesim")));
  const QString reader = QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../tools/readerpanel/brikkesjekk-readerpanel")));
  if (QFileInfo(services).isExecutable() && QFileInfo(reader).isExecutable()) {
    return Programs{services, reader, QString()};
  }
  return std::nullopt;
}

QString PracticeMode::logFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ovingsmodus");
}

PracticeMode::PracticeMode(Programs programs, ReaderInput input) : programs_(std::move(programs)), input_(input) {}

PracticeMode::~PracticeMode() { stop(); }

void PracticeMode::start(std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout.count());
  environment_.clear();

  services_ = std::make_unique<QProcess>();
  services_->setProgram(programs_.serviceSimulator);
  if (!programs_.demoData.isEmpty()) services_->setArguments({QStringLiteral("--data"), programs_.demoData});
  services_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  services_->setStandardInputFile(QProcess::nullDevice());
  endWithStation(*services_);
  services_->start();
  const auto takeVariable = [this](const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (line.startsWith(QStringLiteral("BRIKKESJEKK_")) && equals > 0) {
      environment_.emplace_back(line.left(equals).toStdString(), line.mid(equals + 1).toStdString());
    }
  };
  const auto has = [this](const char* name) {
    return std::any_of(environment_.begin(), environment_.end(), [&](const auto& entry) { return entry.first == name; });
  };
  readStartLines(*services_, QStringLiteral("tjenestesimulatoren"), deadline, takeVariable,
                 [&] { return has("BRIKKESJEKK_CA_FILE"); });

  reader_ = std::make_unique<QProcess>();
  reader_->setProgram(programs_.readerPanel);
  reader_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (input_ == ReaderInput::Forwarded) reader_->setInputChannelMode(QProcess::ForwardedInputChannel);
  endWithStation(*reader_);
  reader_->start();
  bool slave = false;
  readStartLines(
      *reader_, QStringLiteral("brikkeleserpanelet"), deadline,
      [&](const QString& line) {
        if (line.startsWith(QStringLiteral("slave "))) slave = true;
        else takeVariable(line);
      },
      [&] { return slave; });
  // The panel answers script commands on its standard output; nobody reads those answers here.
  QObject::connect(reader_.get(), &QProcess::readyReadStandardOutput, reader_.get(),
                   [process = reader_.get()] { process->readAllStandardOutput(); });
  QObject::connect(services_.get(), &QProcess::readyReadStandardOutput, services_.get(),
                   [process = services_.get()] { process->readAllStandardOutput(); });

  environment_.emplace_back("BRIKKESJEKK_LOG_DIR", logFolder().toStdString());
  // A registration kept for later in practice must never reach the real station's outbox, from
  // which it would be sent to the real service once the station runs for real.
  environment_.emplace_back("BRIKKESJEKK_DATA_DIR", logFolder().toStdString());
}

void PracticeMode::applyEnvironment() const {
  for (const auto& [name, value] : environment_) qputenv(name.c_str(), QByteArray::fromStdString(value));
}

std::string PracticeMode::instructions() const {
  std::string text =
      "Øvingsmodus: stasjonen går mot simulerte tjenester og en simulert brikkeleser, med demodata.\n"
      "  Tjenestens brukernavn og passord: demo / brikke. Velg arrangement 4711 i arrangementsboksen.\n"
      "  Legg brikker på leseren med knappene i vinduet «Simulert brikkeleser»";
  text += input_ == ReaderInput::Forwarded
              ? ",\n  eller skriv kommandoer hit (brikkenummer, ekte nummer, spenning): chip 4123451 4123451 300\n"
              : ".\n";
  text += "  Sjekkloggen skrives i " + logFolder().toStdString() + "\n";
  text += "  Når stasjonen lukkes, stopper simulatorene.\n";
  for (const auto& [name, value] : environment_) text += name + "=" + value + "\n";
  return text;
}

void PracticeMode::sendToReader(const std::string& line) {
  if (!reader_ || input_ != ReaderInput::Managed) throw std::logic_error("the reader panel takes no commands here");
  reader_->write(QByteArray::fromStdString(line + "\n"));
  reader_->waitForBytesWritten(2000);
}

std::vector<qint64> PracticeMode::processIds() const {
  std::vector<qint64> ids;
  for (const QProcess* process : {services_.get(), reader_.get()}) {
    if (process != nullptr && process->state() != QProcess::NotRunning) ids.push_back(process->processId());
  }
  return ids;
}

void PracticeMode::stop() {
  // The reader first, so that the station's port closes before the services go.
  if (reader_) endProcess(*reader_);
  if (services_) endProcess(*services_);
}

}  // namespace app
