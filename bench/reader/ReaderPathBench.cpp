// The path from the last byte of a chip packet read by the station to the verdict set on the
// window: framing, the packet handler and the check, on the offscreen window. Each result carries
// the packet's own time on the wire at 115200 baud (10 bits per byte) for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/CheckRules.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "reader/ReaderPacket.h"
#include "reader/TComDataPacket.h"
#include "reader/TComPort.h"
#include "tools/readersim/ReaderSimulator.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"

namespace {

using readersim::ReaderSimulator;

constexpr int kParticipants = 20000;

std::string chipFor(int i) {
  const std::int32_t payload = 100000 + i;
  return std::to_string(payload * 10 + app::brikkenrsjekk(payload));
}

double wireMicroseconds(const std::string& packet) { return packet.size() * 10.0 / 115200.0 * 1e6; }

// A station whose reader is the simulator, presented as a USB device in a temporary tree.
struct Station {
  QTemporaryDir root;
  ReaderSimulator sim;
  std::unique_ptr<app::TfBrenuReridavuzuv> w;
  Station() {
    const std::string base = root.path().toStdString();
    qputenv("BRIKKESJEKK_SYSFS_ROOT", QByteArray::fromStdString(base + "/sys"));
    qputenv("BRIKKESJEKK_DEV_ROOT", QByteArray::fromStdString(base + "/dev"));
    sim.presentAsUsb(base + "/sys", base + "/dev", "ttyUSBbench");
    app::TfBrenuReridavuzuv::readerCommandPause = std::chrono::milliseconds(0);
    w = std::make_unique<app::TfBrenuReridavuzuv>();
    w->show();
    // Without the simulated reader the end-to-end case would wait for ever.
    if (!QTest::qWaitForWindowExposed(w.get()) ||
        !QTest::qWaitFor([&] { return w->startUpFinished(); }, 20000) || !w->ComPort1().connected()) {
      throw std::runtime_error("the station did not come up with the simulated reader");
    }
    auto& mem = w->mem;
    mem.open();
    for (int i = 0; i < kParticipants; ++i) {
      mem.append(std::to_string(i + 1), "Fornavn" + std::to_string(i), "Etternavn" + std::to_string(i),
                 chipFor(i), std::string());
    }
    w->controls().NLDOnOffEmit->setOff(true);
    w->controls().NLDOnOffSwitch1->setOff(true);
  }

  void rental() {
    w->controls().cbeventuid->setCaption("Velg arrangement");
    w->controls().onofflokal->setOff(true);
  }
  void local() {
    w->controls().cbeventuid->setCaption(formats::W("4711-Testløp Testklubb"));
    w->controls().edArruid->setCaption("4711");
    w->controls().onofflokal->setOff(false);
  }
};

// Created on first use and destroyed in main while the application still exists: a window
// outliving QApplication crashes at exit.
std::unique_ptr<Station> gStation;

Station& station() {
  if (!gStation) gStation = std::make_unique<Station>();
  return *gStation;
}

// The bytes as the port hands them to the framer, straight into it: no kernel, no event loop.
void BM_PacketToVerdict_Rental(benchmark::State& state) {
  auto& s = station();
  s.rental();
  const std::string packet = ReaderSimulator::chipPacket("1234", "1234566", 300);
  for (auto _ : state) {
    s.w->ComDataPacket1().receive(packet);
  }
  if (s.w->controls().lbLbrikkenerok->caption() != "Ok Leiebrikke") state.SkipWithError("no rental verdict");
  state.counters["wire_us"] = wireMicroseconds(packet);
}
BENCHMARK(BM_PacketToVerdict_Rental)->Unit(benchmark::kMicrosecond);

void BM_PacketToVerdict_Local20000(benchmark::State& state) {
  auto& s = station();
  s.local();
  std::vector<std::string> packets;
  for (int i = 0; i < 64; ++i) {
    const std::string chip = chipFor((i * 7919) % kParticipants);
    packets.push_back(ReaderSimulator::chipPacket(chip, chip, 300));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    s.w->ComDataPacket1().receive(packets[i++ % packets.size()]);
  }
  if (s.w->controls().lbLbrikkenerok->caption() != "Ok") state.SkipWithError("no owner verdict");
  state.counters["wire_us"] = wireMicroseconds(packets[0]);
}
BENCHMARK(BM_PacketToVerdict_Local20000)->Unit(benchmark::kMicrosecond);

// End to end over the pseudo-terminal: from the simulator's write to the verdict on the window,
// through the kernel and the event loop. A pseudo-terminal has no baud rate, so the wire time
// is not in it; add wire_us for a real reader.
void BM_PtyToVerdict_Local20000(benchmark::State& state) {
  auto& s = station();
  s.local();
  int i = 0;
  for (auto _ : state) {
    const std::string chip = chipFor((i++ * 7919) % kParticipants);
    s.w->controls().Edit1->setCaption("");
    const auto start = std::chrono::steady_clock::now();
    s.sim.sendChip(chip, chip, 300);
    while (s.w->controls().Edit1->caption() != chip) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["wire_us"] = wireMicroseconds(ReaderSimulator::chipPacket(chipFor(0), chipFor(0), 300));
}
BENCHMARK(BM_PtyToVerdict_Local20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The two pure steps alone.
void BM_FrameAndReadFields(benchmark::State& state) {
  reader::TComDataPacket framer;
  framer.setStartString("\x02");
  framer.setStopString("\x03\r\n");
  framer.setMaxBufferSize(102400);
  reader::ReaderPacket last;
  framer.OnPacket = [&](reader::TComDataPacket&, std::string_view p) { last = reader::readReaderPacket(p); };
  const std::string packet = ReaderSimulator::chipPacket("1234566", "1234566", 300);
  for (auto _ : state) {
    framer.receive(packet);
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_FrameAndReadFields)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  gStation.reset();
  benchmark::Shutdown();
  return 0;
}
