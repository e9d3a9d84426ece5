// What the runner screen shows for a check: made from the same snapshot of the operator's window
// as the check log and the sound, so the two screens cannot disagree.
#pragma once

#include "app/CheckRecord.h"
#include "ui/RunnerView.h"

namespace app {

enum class RunnerMoment {
  Final,           // the check's display is final
  LookupUnderWay,  // the owner lookup or the battery journal is being asked
};

ui::RunnerView runnerView(const CheckSnapshot& s, RunnerMoment moment);

}  // namespace app
