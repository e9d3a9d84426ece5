// What the runner screen shows: the verdict in words, its tone, and a few lines about it.
#pragma once

#include <string>
#include <vector>

namespace ui {

// The tone decides the screen's colour; the verdict word says the same for those who cannot
// tell the colours apart.
enum class RunnerTone {
  Waiting,   // no chip: calm, neutral
  Checking,  // the verdict is not settled yet
  Valid,
  Invalid,
};

// Texts are the station's own Windows-1252 bytes.
struct RunnerView {
  RunnerTone tone = RunnerTone::Waiting;
  std::string verdict;             // the big word(s)
  std::vector<std::string> lines;  // beneath it: start number and name, or the reasons
  std::string warning;             // on a light red band at the foot (a low battery)
  std::string status;              // "Sjekker…" while a lookup is under way

  bool operator==(const RunnerView&) const = default;
};

// The screen between checks.
RunnerView waitingRunnerView();

}  // namespace ui
