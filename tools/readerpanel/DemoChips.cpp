// The demo's chips, one per verdict, with the numbers the demo data gives them.
#include "tools/readerpanel/DemoChips.h"

namespace readerpanel {

const std::vector<DemoChip>& demoChips() {
  static const std::vector<DemoChip> chips = {
      {"Eier funnet", "4123451", "4123451", 300},
      {"Stafettetappe", "4123501", "4123501", 300},
      {"Ingen eier", "4123477", "4123477", 300},
      {"Ukjent for tjenesten", "4123485", "4123485", 300},
      // A rental chip reports a short number; its real number is aged only with the battery
      // voltage switch on.
      {"Leiebrikke", "1234", "4123519", 300},
      {"For gammel, batteri byttet", "3500006", "3500006", 300},
      {"For gammel, batteri ikke byttet", "3500014", "3500014", 300},
      // Shown with the station's "Batterispenning" switch on.
      {"Lav spenning", "4123469", "4123469", 280},
  };
  return chips;
}

}  // namespace readerpanel
