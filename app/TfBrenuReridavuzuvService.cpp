// The window's calls to the organiser's services: event list, owner lookup, battery journal.
#include <stdexcept>

#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "ui/Panel.h"

namespace app {

// These three are wired to the HTTP clients as the service client lands; until then each raises,
// so start-up shows "Ikke kontakt med server" and a check reports the missing journal.
void TfBrenuReridavuzuv::SpeedButton1Click() {
  throw std::runtime_error(formats::W("Arrangementslisten kan ikke hentes: tjenesten er ikke koblet til"));
}

bool TfBrenuReridavuzuv::batteryReplaced(const std::string&) {
  throw std::runtime_error(formats::W("Batteribytteloggen kan ikke spørres: tjenesten er ikke koblet til"));
}

void TfBrenuReridavuzuv::sjekknavn() {
  // Without the service the lookup behaves as a failed request: the waiting texts stay.
  form_.pnEier->show();
  form_.pnEier->repaint();
}

}  // namespace app
