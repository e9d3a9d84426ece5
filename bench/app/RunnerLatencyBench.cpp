// How long after a chip packet the runner screen shows the verdict, next to how long the
// operator's window takes: from the packet handler's entry to the end of the paint that puts the
// first verdict into each window's pixels (the backing store; on the offscreen platform the
// flush that follows is a copy in memory). Full screen 1920x1080 for the runner screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CheckRules.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"
#include "ui/RunnerWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runners with chips of their own, so that each reading shows a name the runner screen has not
// drawn before.
constexpr int kRunners = 1000;

std::string runnerChip(int i) {
  const std::int32_t payload = 412000 + i;  // young chips: above the highest approved number
  return std::to_string(payload * 10 + app::brikkenrsjekk(payload));
}

// Stamps the end of the first paint, among the watched widgets, that shows a verdict.
class PaintClock : public QObject {
 public:
  std::function<bool(QWidget*)> showsVerdict;
  std::optional<Clock::time_point> first;

  void watch(QWidget* widget) { widget->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || first) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!showsVerdict(widget)) return false;
    // Painted here, so that the stamp comes after the pixels are drawn.
    static_cast<QObject*>(widget)->event(event);
    first = Clock::now();
    return true;
  }
};

struct Station {
  QTemporaryDir root;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
  PaintClock operatorClock;
  PaintClock runnerClock;

  Station() {
    qputenv("BRIKKESJEKK_SYSFS_ROOT", root.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", root.path().toUtf8());
    qunsetenv("BRIKKESJEKK_EVENT_URL");
    qunsetenv("BRIKKESJEKK_SERVICE_URL");
    qunsetenv("BRIKKESJEKK_JOURNAL_URL");
    qunsetenv("BRIKKESJEKK_RUNNER_SCREEN");
    qputenv("BRIKKESJEKK_LOG_DIR", (root.path() + QStringLiteral("/log")).toUtf8());
    qputenv("BRIKKESJEKK_SOUND", "0");
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) throw std::runtime_error("the station's window did not show");
    const auto& f = w->controls();
    w->mem.open();
    w->mem.append("101", "Kari", "Nordmann", "4123451", "");
    w->mem.append("102", "Per", "Berg", "4000006", "");
    w->mem.append("104", "Leie", "Brikke", "1234", "");
    for (int i = 0; i < kRunners; ++i) {
      w->mem.append(std::to_string(1000 + i), "Fornavn" + std::to_string(i), "Etternavn" + std::to_string(i),
                    runnerChip(i), "");
    }
    f.onofflokal->setOff(false);
    f.NLDOnOffEmit->setOff(true);
    w->btLoperClick();
    if (!QTest::qWaitForWindowExposed(&w->runnerWindow())) throw std::runtime_error("the runner screen did not show");

    // The operator's first sight of a verdict: the age strip's banners or the verdict strip.
    for (QWidget* widget : std::initializer_list<QWidget*>{f.bt_brikke_alder_ok, f.btBrikken_er_for_gammel,
                                                           f.pnOk, f.pnUgyldig}) {
      operatorClock.watch(widget);
    }
    operatorClock.showsVerdict = [](QWidget* widget) { return widget->isVisible(); };
    runnerClock.watch(&w->runnerWindow());
    runnerClock.showsVerdict = [this](QWidget*) {
      const ui::RunnerTone tone = w->runnerWindow().view().tone;
      return tone == ui::RunnerTone::Valid || tone == ui::RunnerTone::Invalid;
    };
  }

  void chooseEvent(bool chosen) {
    const auto& f = w->controls();
    f.cbeventuid->setCaption(chosen ? formats::W("4711-Testløp Testklubb") : std::string("Velg arrangement"));
    f.edArruid->setCaption(chosen ? "4711" : "");
  }
};

std::unique_ptr<Station> gStation;

Station& station() {
  if (!gStation) gStation = std::make_unique<Station>();
  return *gStation;
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// One reading per iteration, the display reset between them (not timed).
void measure(benchmark::State& state, const std::function<std::string(std::int64_t)>& packet, bool eventChosen) {
  Station& s = station();
  s.chooseEvent(eventChosen);
  double operatorSum = 0, runnerSum = 0, lagSum = 0, lagMax = 0;
  std::int64_t counted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.w->Timer1Timer();
    QApplication::processEvents();
    s.operatorClock.first.reset();
    s.runnerClock.first.reset();
    state.ResumeTiming();

    const Clock::time_point start = Clock::now();
    s.w->ComDataPacket1Packet(packet(counted));
    // Whatever the handlers left for the event loop to paint.
    QApplication::processEvents();

    state.PauseTiming();
    if (!s.operatorClock.first || !s.runnerClock.first) {
      state.ResumeTiming();
      state.SkipWithError("no verdict was painted in one of the windows");
      break;
    }
    {
      const double op = micros(*s.operatorClock.first - start);
      const double run = micros(*s.runnerClock.first - start);
      operatorSum += op;
      runnerSum += run;
      lagSum += run - op;
      lagMax = std::max(lagMax, run - op);
    }
    ++counted;
    state.ResumeTiming();
  }
  if (counted == 0) return;
  state.counters["operator_us"] = operatorSum / counted;
  state.counters["runner_us"] = runnerSum / counted;
  state.counters["lag_us"] = lagSum / counted;
  state.counters["lag_max_us"] = lagMax;
}

// A chip that passes the age test, its owner found in the start list; a new runner each time.
void BM_PacketToVerdictLocalOwner(benchmark::State& state) {
  measure(state, [](std::int64_t i) {
    const std::string chip = runnerChip(static_cast<int>(i % kRunners));
    return "N" + chip + "\tV310\tS" + chip;
  }, true);
}
BENCHMARK(BM_PacketToVerdictLocalOwner)->Unit(benchmark::kMicrosecond)->Iterations(300);

// A chip that is too old, with no event chosen: the check ends at the event gate.
void BM_PacketToVerdictTooOldNoEvent(benchmark::State& state) {
  measure(state, [](std::int64_t) { return std::string("N4000006\tV310\tS4000006"); }, false);
}
BENCHMARK(BM_PacketToVerdictTooOldNoEvent)->Unit(benchmark::kMicrosecond)->Iterations(300);

// A rental chip on the fast path, its owner in the start list.
void BM_PacketToVerdictRental(benchmark::State& state) {
  measure(state, [](std::int64_t) { return std::string("N1234\tV310"); }, true);
}
BENCHMARK(BM_PacketToVerdictRental)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The runner screen's own share: one repaint of the full screen with a new verdict.
void BM_RunnerRepaint(benchmark::State& state) {
  ui::RunnerWindow& runner = station().w->runnerWindow();
  ui::RunnerView valid;
  valid.tone = ui::RunnerTone::Valid;
  valid.verdict = "OK";
  valid.lines = {"Startnr: 101", "Kari Nordmann"};
  ui::RunnerView invalid;
  invalid.tone = ui::RunnerTone::Invalid;
  invalid.verdict = "IKKE GYLDIG BRIKKE";
  invalid.lines = {"For gammel brikke"};
  bool flip = false;
  for (auto _ : state) {
    runner.showView((flip = !flip) ? valid : invalid);
  }
}
BENCHMARK(BM_RunnerRepaint)->Unit(benchmark::kMicrosecond);

// The same without text: what filling the screen costs alone.
void BM_RunnerRepaintColourOnly(benchmark::State& state) {
  ui::RunnerWindow& runner = station().w->runnerWindow();
  ui::RunnerView valid;
  valid.tone = ui::RunnerTone::Valid;
  ui::RunnerView invalid;
  invalid.tone = ui::RunnerTone::Invalid;
  bool flip = false;
  for (auto _ : state) {
    runner.showView((flip = !flip) ? valid : invalid);
  }
}
BENCHMARK(BM_RunnerRepaintColourOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Two screens of 1920x1080, so that the runner screen paints at the size of a real one.
  const QString config = QDir::tempPath() + QStringLiteral("/runner-bench-%1.json").arg(::getpid());
  {
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [
      {"name": "laptop", "x": 0, "y": 0, "width": 1920, "height": 1080},
      {"name": "tv", "x": 1920, "y": 0, "width": 1920, "height": 1080}]})");
  }
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  int status = 0;
  {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gStation.reset();
    benchmark::Shutdown();
  }
  QFile::remove(config);
  return status;
}
