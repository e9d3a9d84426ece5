// A whole check through Button1Click on the offscreen window, and a locate alone, on a start
// list of 20,000 participants.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "ServiceSimulator.h"
#include "app/CheckRules.h"
#include "app/OutboxSender.h"
#include "app/OutboxStore.h"
#include "support/SimulatedServices.h"
#include "app/VerdictSound.h"
#include "audio/SoundOutput.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/OnOffSwitch.h"

namespace {

constexpr int kParticipants = 20000;

std::string chipFor(int i) {
  const std::int32_t payload = 100000 + i;  // six-digit payloads give seven-character chips
  return std::to_string(payload * 10 + app::brikkenrsjekk(payload));
}

// The keys the benchmarks look up, made once so that building them is not timed.
const std::vector<std::string>& lookupKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int i = 0; i < kParticipants; ++i) k.push_back(chipFor((i * 7919) % kParticipants));
    return k;
  }();
  return keys;
}

void fill(app::ParticipantTable& mem) {
  mem.open();
  for (int i = 0; i < kParticipants; ++i) {
    mem.append(std::to_string(i + 1), "Fornavn" + std::to_string(i), "Etternavn" + std::to_string(i),
               chipFor(i), i % 3 == 0 ? chipFor(kParticipants + i) : std::string());
  }
}

struct Station {
  QTemporaryDir root;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
  // With `sim`, the station's hosts are the simulator's; without, none is configured.
  explicit Station(const servicesim::ServiceSimulator* sim = nullptr) {
    qputenv("BRIKKESJEKK_SYSFS_ROOT", root.path().toUtf8());
    qputenv("BRIKKESJEKK_DEV_ROOT", root.path().toUtf8());
    // Start-up must not reach real hosts a developer has configured for running the station.
    qunsetenv("BRIKKESJEKK_EVENT_URL");
    qunsetenv("BRIKKESJEKK_SERVICE_URL");
    qunsetenv("BRIKKESJEKK_JOURNAL_URL");
    if (sim) support::pointStationAt(*sim);
    // Every check writes its log line: into this run's own folder, and without sound.
    qputenv("BRIKKESJEKK_LOG_DIR", (root.path() + QStringLiteral("/log")).toUtf8());
    qputenv("BRIKKESJEKK_DATA_DIR", (root.path() + QStringLiteral("/data")).toUtf8());
    qputenv("BRIKKESJEKK_SOUND", "0");
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    w->show();
    QTest::qWaitForWindowExposed(w.get());
    QTest::qWaitFor([&] { return w->startUpFinished(); }, 20000);
    fill(w->mem);
    const auto& f = w->controls();
    f.cbeventuid->setCaption(formats::W("4711-Testløp Testklubb"));
    f.edArruid->setCaption("4711");
    f.onofflokal->setOff(false);
    f.NLDOnOffEmit->setOff(true);
  }
};

// Created on first use and destroyed in main while the application still exists.
std::unique_ptr<Station> gStation;

Station& station() {
  if (!gStation) gStation = std::make_unique<Station>();
  return *gStation;
}

void BM_WholeCheckLocal(benchmark::State& state) {
  auto& s = station();
  const auto& f = s.w->controls();
  const auto& keys = lookupKeys();
  std::size_t i = 0;
  for (auto _ : state) {
    f.Edit1->setCaption(keys[i++ % keys.size()]);
    s.w->ektebrikkenr.clear();
    s.w->Button1Click();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeCheckLocal)->Unit(benchmark::kMicrosecond);

// The same checks while the outbox's sender waits on a registration that the service host has
// taken and does not answer: the window must not feel it.
struct SenderStalled {
  std::unique_ptr<servicesim::ServiceSimulator> sim;
  std::unique_ptr<Station> station;
  SenderStalled() {
    servicesim::ServiceSimulator::Options options;
    options.fixtureText = R"({"users": [{"username": "ola", "password": "pw"}],
      "events": [{"UID": 4711, "Name": "T", "ArrangorName": "K", "participants": []}],
      "knownChips": [], "replacedChips": []})";
    sim = std::make_unique<servicesim::ServiceSimulator>(options);
    sim->setFaults(servicesim::SimHost::Service, servicesim::SimFaults{.stall = std::chrono::minutes(1)});
    station = std::make_unique<Station>(sim.get());
    app::TfBrenuReridavuzuv& w = *station->w;
    w.outbox().add("2026-05-17T10:00:00+02:00", "4711", chipFor(kParticipants + 1), "101");
    std::string password = "pw";
    w.JvLoginDialog1GetPassword("ola", password);
    w.outboxSender().wake();
    // Measured only once the request is out and waiting for its answer.
    QTest::qWaitFor([this] { return !sim->requests(servicesim::SimHost::Service).empty(); }, 10000);
  }
};
std::unique_ptr<SenderStalled> gSenderStalled;

void BM_WholeCheckLocalWhileOutboxSenderWaits(benchmark::State& state) {
  if (!gSenderStalled) gSenderStalled = std::make_unique<SenderStalled>();
  auto& w = *gSenderStalled->station->w;
  if (gSenderStalled->sim->requests(servicesim::SimHost::Service).empty()) {
    state.SkipWithError("the outbox's request did not go out");
    return;
  }
  const auto& f = w.controls();
  const auto& keys = lookupKeys();
  std::size_t i = 0;
  for (auto _ : state) {
    f.Edit1->setCaption(keys[i++ % keys.size()]);
    w.ektebrikkenr.clear();
    w.Button1Click();
  }
  state.SetItemsProcessed(state.iterations());
  // Still unanswered: every check above ran while the sender waited.
  if (w.outbox().entries().size() != 1) state.SkipWithError("the outbox's request ended during the run");
}
BENCHMARK(BM_WholeCheckLocalWhileOutboxSenderWaits)->Unit(benchmark::kMicrosecond);

void BM_WholeCheckRentalFastPath(benchmark::State& state) {
  auto& s = station();
  const auto& f = s.w->controls();
  for (auto _ : state) {
    f.Edit1->setCaption("1234");
    s.w->Button1Click();
  }
}
BENCHMARK(BM_WholeCheckRentalFastPath)->Unit(benchmark::kMicrosecond);

// A sound output that takes the samples and plays nothing.
class DiscardingOutput : public audio::SoundOutput {
 public:
  void play(std::vector<float> samples, int) override { benchmark::DoNotOptimize(samples.data()); }
};

// What the window thread spends on a finished check's record: the snapshot of the window, the
// log line queued for the writer, and the sound's samples handed to the output. The disk and the
// device are worked on other threads.
void BM_RecordAndSound(benchmark::State& state) {
  auto& s = station();
  s.w->setVerdictPlayer(std::make_unique<app::TonePlayer>(std::make_unique<DiscardingOutput>()));
  const auto& f = s.w->controls();
  f.Edit1->setCaption(lookupKeys()[0]);
  s.w->Button1Click();
  for (auto _ : state) s.w->sjekkferdig(app::CheckStage::OwnerLookup);
  s.w->setVerdictPlayer(nullptr);
}
// Bounded, so that the lines it queues are on disk soon after.
BENCHMARK(BM_RecordAndSound)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_LocateAlone(benchmark::State& state) {
  app::ParticipantTable mem;
  fill(mem);
  const auto& keys = lookupKeys();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mem.locate(app::ParticipantTable::chip1, keys[i++ % keys.size()]));
  }
}
BENCHMARK(BM_LocateAlone)->Unit(benchmark::kNanosecond);

void BM_LocateMissBothFields(benchmark::State& state) {
  app::ParticipantTable mem;
  fill(mem);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mem.locate(app::ParticipantTable::chip1, "7654320"));
    benchmark::DoNotOptimize(mem.locate(app::ParticipantTable::chip2, "7654320"));
  }
}
BENCHMARK(BM_LocateMissBothFields)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  gStation.reset();
  gSenderStalled.reset();
  benchmark::Shutdown();
  return 0;
}
