// The demo's chips: one of each kind of verdict the station shows, matching the demo data of the
// service simulator (tools/servicesim/demo-data.json, event 4711).
#pragma once

#include <string>
#include <vector>

namespace readerpanel {

struct DemoChip {
  std::string caption;     // what the station shows for it (UTF-8), the panel button's label
  std::string chipNumber;  // the reader's N field: what lands in the chip number field
  std::string realNumber;  // the S field: the number the age test and the journal use
  int voltage;             // the V field, three digits (295 and up is enough)
};

// In the order the panel shows them.
const std::vector<DemoChip>& demoChips();

}  // namespace readerpanel
