// The start overview with 5,000 participants and 5,000 checks in today's log: rebuilding the
// checked set, counting one more check, and opening the overview window (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/CheckLog.h"
#include "app/CheckLogReader.h"
#include "app/CheckRecord.h"
#include "app/CheckRules.h"
#include "app/CheckedSet.h"
#include "app/ParticipantTable.h"
#include "app/StartOverview.h"
#include "ui/Edit.h"
#include "ui/MainForm.h"
#include "ui/OverviewWindow.h"

namespace {

constexpr int kParticipants = 5000;
constexpr int kLogLines = 5000;
// Today's log checked the first 1,000 participants, each five times.
constexpr int kCheckedBefore = 1000;

std::string chipFor(int i) {
  const std::int32_t payload = 100000 + i;
  return std::to_string(payload * 10 + app::brikkenrsjekk(payload));
}

void fill(app::ParticipantTable& mem) {
  mem.open();
  for (int i = 0; i < kParticipants; ++i) {
    mem.append(std::to_string(i + 1), "Fornavn" + std::to_string(i), "Etternavn" + std::to_string(i), chipFor(i),
               i % 3 == 0 ? chipFor(kParticipants + i) : std::string());
  }
}

std::vector<app::CheckedSet::Participant> participants() {
  std::vector<app::CheckedSet::Participant> list;
  for (int i = 0; i < kParticipants; ++i) {
    list.push_back({std::to_string(i + 1), "Fornavn" + std::to_string(i), "Etternavn" + std::to_string(i), chipFor(i),
                    i % 3 == 0 ? chipFor(kParticipants + i) : std::string()});
  }
  return list;
}

// A log line's fields after its time: a check of participant `i`'s chip found by the service.
std::vector<std::string> fieldsFor(int i) {
  std::vector<std::string> fields(app::checkLogColumns().size() - 1);
  fields[0] = "4711";
  fields[1] = chipFor(i);
  fields[2] = chipFor(i);
  fields[4] = "Brikken er under 5 år";
  fields[6] = "Ok";
  fields[7] = "Gyldig";
  fields[8] = "Tjenesten";
  fields[9] = std::to_string(i + 1);
  fields[10] = "Fornavn" + std::to_string(i);
  fields[11] = "Etternavn" + std::to_string(i);
  fields[12] = "Testklubb";
  return fields;
}

// Today's log file as the station writes it.
const std::string& logText() {
  static const std::string text = [] {
    std::string t = "\xEF\xBB\xBF" + app::csvLine(app::checkLogColumns());
    const QDateTime when = QDateTime::currentDateTime();
    for (int n = 0; n < kLogLines; ++n) {
      std::vector<std::string> record = {app::isoLocalTime(when)};
      const std::vector<std::string> fields = fieldsFor(n % kCheckedBefore);
      record.insert(record.end(), fields.begin(), fields.end());
      t += app::csvLine(record);
    }
    return t;
  }();
  return text;
}

// The main window's form with a start overview of its own, the start list held and today's log
// read, as at a station that has been checking since morning.
struct Station {
  QWidget host;
  ui::MainForm form;
  app::ParticipantTable mem;
  std::unique_ptr<app::StartOverview> overview;
  QTemporaryDir dir;

  Station() {
    form.setupUi(&host);
    form.edArruid->setCaption("4711");
    fill(mem);
    const QString file = dir.path() + QStringLiteral("/checks.csv");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(logText().data(), qint64(logText().size()));
    out.close();
    overview = std::make_unique<app::StartOverview>(form, &host);
    overview->readLog(file, QDate::currentDate());
    overview->startListHeld("4711", mem);
  }
};

// Reading today's log text back and rebuilding the set from it.
void BM_RebuildFromLog(benchmark::State& state) {
  const std::vector<app::CheckedSet::Participant> list = participants();
  for (auto _ : state) {
    const std::vector<app::CheckedLine> lines = app::checkedLinesFromLog(logText());
    app::CheckedSet set;
    set.reset("4711", list);
    for (const app::CheckedLine& line : lines) set.add(line);
    benchmark::DoNotOptimize(set.checkedCount());
  }
}
BENCHMARK(BM_RebuildFromLog)->Unit(benchmark::kMillisecond);

// What choosing the event or a finished download costs the window: the start list copied out of
// the participant table, the set rebuilt from today's checks, and both lists' rows made.
void BM_RebuildWindowLists(benchmark::State& state) {
  Station station;
  for (auto _ : state) station.overview->startListHeld("4711", station.mem);
  if (station.overview->checked().checkedCount() != kCheckedBefore) state.SkipWithError("wrong count");
}
BENCHMARK(BM_RebuildWindowLists)->Unit(benchmark::kMillisecond);

// One check counted in the set alone.
void BM_OneCheckInSet(benchmark::State& state) {
  app::CheckedSet set;
  set.reset("4711", participants());
  std::vector<app::CheckedLine> lines;
  for (int i = 0; i < kParticipants; ++i) {
    std::vector<std::string> record = {"2026-05-17T10:03:05+02:00"};
    const std::vector<std::string> fields = fieldsFor(i);
    record.insert(record.end(), fields.begin(), fields.end());
    lines.push_back(app::checkedLineFromRecord(app::checkLogColumns(), record));
  }
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(set.add(lines[i++ % lines.size()]));
}
BENCHMARK(BM_OneCheckInSet)->Unit(benchmark::kMicrosecond);

// One check of a participant not checked before, with the overview window open: the set, the
// count in the window and both lists (the row leaves one sorted list and joins the other).
void BM_OneCheckWindowOpen(benchmark::State& state) {
  Station station;
  station.overview->open();
  if (!QTest::qWaitForWindowExposed(station.overview->window())) state.SkipWithError("window not shown");
  const QDateTime when = QDateTime::currentDateTime();
  std::vector<std::vector<std::string>> fields;
  for (int i = kCheckedBefore; i < kParticipants; ++i) fields.push_back(fieldsFor(i));
  std::size_t i = 0;
  for (auto _ : state) station.overview->record(when, fields[i++]);
  if (station.overview->checked().checkedCount() != kCheckedBefore + i) state.SkipWithError("wrong count");
}
BENCHMARK(BM_OneCheckWindowOpen)->Unit(benchmark::kMicrosecond)->Iterations(kParticipants - kCheckedBefore);

// Opening the overview window the first time, until it is on screen and painted.
void BM_OpenOverview(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto station = std::make_unique<Station>();
    state.ResumeTiming();
    station->overview->open();
    if (!QTest::qWaitForWindowExposed(station->overview->window())) state.SkipWithError("window not shown");
    station->overview->window()->repaint();
    state.PauseTiming();
    station.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenOverview)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
