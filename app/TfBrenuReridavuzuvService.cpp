// The window's calls to the organiser's services: its clients, the event list, the owner lookup
// and the battery journal.
#include <stdexcept>

#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "formats/XmlScanner.h"
#include "service/ServiceClients.h"
#include "service/ServiceHosts.h"
#include "ui/JvLoginDialog.h"
#include "ui/Panel.h"

namespace app {

struct TfBrenuReridavuzuv::ServiceLink {
  service::ServiceHosts hosts = service::ServiceHosts::fromEnvironment();
  service::ServiceClients clients;
  formats::TXmlScanner scanner;
  ui::JvLoginDialog login;
};

void TfBrenuReridavuzuv::ServiceLinkDeleter::operator()(ServiceLink* link) const { delete link; }

void TfBrenuReridavuzuv::createServiceLink() {
  serviceLink_.reset(new ServiceLink);
  serviceLink_->login.setObjectName(QStringLiteral("JvLoginDialog1"));
}

service::ServiceClients& TfBrenuReridavuzuv::clients() { return serviceLink_->clients; }
const service::ServiceHosts& TfBrenuReridavuzuv::hosts() const { return serviceLink_->hosts; }
formats::TXmlScanner& TfBrenuReridavuzuv::XmlScanner() { return serviceLink_->scanner; }
ui::JvLoginDialog& TfBrenuReridavuzuv::JvLoginDialog1() { return serviceLink_->login; }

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
