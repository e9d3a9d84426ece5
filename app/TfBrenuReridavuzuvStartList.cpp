// The window's account login, the start list download into the participant table, and the
// registration of a chip that the service knows no owner for.
#include <string>

#include "app/OutboxStore.h"
#include "app/StartOverview.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "formats/JsonDocument.h"
#include "formats/JsonValue.h"
#include "service/EHttpProtocolError.h"
#include "service/EServiceError.h"
#include "service/RequestBounds.h"
#include "service/ServiceClients.h"
#include "service/ServiceUrls.h"
#include "ui/BannerButton.h"
#include "ui/Edit.h"
#include "ui/Image.h"
#include "ui/JvLoginDialog.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"
#include "ui/StationApplication.h"
#include "ui/Text.h"
#include "ui/Tfinnlogging.h"

namespace app {

using formats::W;

namespace {


// The one reply of the registration the station recognises; compared with the whole reply.
constexpr std::string_view kUnknownBib = "This bib does not exists";

// Reply members of one participant, in the field order of the participant table.
constexpr const char* kStartListMembers[ParticipantTable::FieldCount] = {
    "startnummer", "fornavn", "etternavn", "chipid", "chipid2"};

// A start list reply the station cannot use. Reported like a failed request.
[[noreturn]] void unusableStartList(const std::string& why) {
  throw service::EServiceError(W("Startlisten kan ikke brukes: ") + why);
}

}  // namespace

void TfBrenuReridavuzuv::connectStartListHandlers() {
  auto guard = [this](void (TfBrenuReridavuzuv::*handler)()) {
    return [this, handler] { ui::StationApplication::runGuarded([&] { (this->*handler)(); }); };
  };
  connect(form_.onofflokal, &ui::OnOffSwitch::clicked, this,
          guard(&TfBrenuReridavuzuv::onofflokalClick));
  connect(form_.splokalhent, &ui::SpeedButton::clicked, this,
          guard(&TfBrenuReridavuzuv::splokalhentClick));
  connect(form_.btukjent, &ui::BannerButton::clicked, this,
          guard(&TfBrenuReridavuzuv::btukjentClick));
  connect(form_.edukjent, &ui::Edit::keyPressed, this, [this](char& key) {
    ui::StationApplication::runGuarded([&] { edukjentKeyPress(key); });
  });
  JvLoginDialog1().onGetPassword = [this](const std::string& userName, std::string& password) {
    ui::StationApplication::runGuarded([&] { JvLoginDialog1GetPassword(userName, password); });
  };
}

void TfBrenuReridavuzuv::JvLoginDialog1GetPassword(const std::string& userName,
                                                    std::string& password) {
  brukernavn = userName;
  passord = password;
  shareCredentials();
}

void TfBrenuReridavuzuv::onofflokalClick() {
  form_.lblokal->hide();
  form_.blantall->hide();
  // Off: checks go back to the service; the table keeps its rows for a later switch-on.
  if (form_.onofflokal->Off()) return;

  {
    // A fresh form each time, so both fields start empty; whichever button closes it, the
    // download goes on with whatever credentials are held then.
    ui::Tfinnlogging finnlogging(brukernavn, passord);
    finnlogging.exec();
  }
  shareCredentials();

  form_.blantall->setCaption(W("Vent mens deltakere hentes"));
  form_.blantall->show();
  // The download blocks the window; the text must be on screen before it starts.
  form_.blantall->repaint();
  splokalhentClick();
  form_.lblokal->show();
  form_.blantall->show();
}

void TfBrenuReridavuzuv::splokalhentClick() {
  form_.Image1->show();
  form_.Image1->repaint();
  // The loading picture goes away however the download ends; a failure then reaches the error
  // box with the picture already gone.
  struct HideWhenDone {
    ui::Image* image;
    ~HideWhenDone() { image->hide(); }
  } hideImage{form_.Image1};

  // The table of an earlier download (perhaps of another event) goes before the request: after a
  // failure a local check then says that the start list must be downloaded again, instead of
  // naming owners from a stale list.
  mem.close();
  startOverview_->startListDropped();
  // The count shown is that of the table as it stands: none while it is closed (the waiting text
  // may stand in for it during the download), the rows it holds once the download has ended,
  // however it ended.
  if (form_.blantall->caption() != W("Vent mens deltakere hentes")) form_.blantall->setCaption(W("Ingen deltakere"));
  struct CountWhenDone {
    TfBrenuReridavuzuv& w;
    ~CountWhenDone() {
      w.form_.blantall->setCaption(w.mem.isOpen() ? W("Antall deltakere:") + std::to_string(w.mem.recordCount())
                                                  : W("Ingen deltakere"));
    }
  } countWhenDone{*this};
  const std::string eventUid = form_.edArruid->caption();
  const std::string reply = clients().IdEvent.getBytes(
      service::startListUrl(hosts(), brukernavn, passord, eventUid),
      service::requestBounds(service::Endpoint::StartList));

  const std::optional<formats::JsonDocument> document = formats::readJson(reply, 0);
  if (!document) unusableStartList(W("svaret fra tjenesten er ikke gyldig JSON"));
  // A bare list answers the lookup with itself, so both reply shapes land here.
  const formats::JsonValue* list = document->root().member("ClientUID");
  if (list == nullptr || list->kind() != formats::JsonKind::List) {
    unusableStartList(W("svaret fra tjenesten har ingen deltakerliste"));
  }

  mem.open();
  const std::size_t count = list->count();

  const char separator = ui::systemDecimalSeparator();
  for (std::size_t i = 0; i < count; ++i) {
    const formats::JsonValue* element = list->at(static_cast<std::ptrdiff_t>(i));
    // The reader answers a name lookup on a string or number with the value itself; such an
    // element would fill all five fields with one text, so only objects count as participants.
    if (element->kind() != formats::JsonKind::Object) {
      unusableStartList(W("deltaker nr. ") + std::to_string(i + 1) + W(" er ikke et objekt"));
    }
    std::string values[ParticipantTable::FieldCount];
    for (std::size_t f = 0; f < ParticipantTable::FieldCount; ++f) {
      const formats::JsonValue* value = element->member(kStartListMembers[f]);
      if (value == nullptr) {
        unusableStartList(W("deltaker nr. ") + std::to_string(i + 1) + W(" mangler \"") +
                          kStartListMembers[f] + "\"");
      }
      values[f] = value->asText(separator);
    }
    mem.append(values[0], values[1], values[2], values[3], values[4]);
  }
  // Only a whole list is one the overview can count against.
  startOverview_->startListHeld(eventUid, mem);
}

void TfBrenuReridavuzuv::btukjentClick() {
  if (brukernavn.empty()) JvLoginDialog1().execute();
  // Cancelled, or accepted with an empty user name: nothing to register with.
  if (brukernavn.empty()) return;

  if (form_.edArruid->caption().empty()) {
    showNoEventChosen();
    return;
  }

  form_.Lbst->show();
  // The outbox sends with the same credentials, for this registration and any kept earlier.
  shareCredentials();
  const std::string eventUid = form_.edArruid->caption();
  const std::string chip = form_.Edit1->caption();
  const std::string bib = form_.edukjent->caption();

  // A chip already waiting in the outbox goes through it again, so that the corrected start
  // number reaches the service after the kept one, never before it.
  bool queued = false;
  try {
    queued = outbox().waitingFor(eventUid, chip).has_value();
  } catch (const OutboxError&) {
    // An outbox that cannot be read holds nothing this registration could overtake.
  }
  if (queued) {
    keepInOutbox(eventUid, chip, bib);
    return;
  }

  service::HttpClient& http = clients().IdHTTP1;
  http.setFollowRedirects(true);
  std::string reply;
  try {
    // On a connection of its own: libcurl resends a request whose kept-alive connection turns
    // out to be closed, and a registration must reach the service at most once.
    reply = http.getText(service::setChipsUrl(hosts(), brukernavn, passord, eventUid, bib, chip),
                         service::requestBounds(service::Endpoint::SetChips), service::HttpClient::Connection::Fresh);
  } catch (const service::EHttpProtocolError& error) {
    showRegistrationRefused(describeLookupFailure(error).cause, error.status() == 401 || error.status() == 403);
    return;
  } catch (const std::exception& error) {
    // Nothing of it left the station: kept, and sent once the service can be reached.
    if (!http.requestWentOut()) {
      keepInOutbox(eventUid, chip, bib);
      return;
    }
    // It went out and no answer came: the service may have it, so it is not sent again.
    showRegistrationUncertain();
    return;
  }

  // The owner lookup that follows says by itself what became of it; a failure there is shown by
  // the lookup, and nothing after the request is said twice.
  try {
    if (reply == kUnknownBib) ui::showMessage(W("Ukjent startnr"));
    form_.lbukjent->hide();
    form_.edukjent->hide();
    form_.btukjent->hide();
    http.disconnect();
    // Shows the participant the chip now belongs to, or the entry again if it still has none.
    sjekknavn();
    sjekkferdig(CheckStage::Registration, reply == kUnknownBib ? std::string() : bib);
  } catch (...) {
  }
}

void TfBrenuReridavuzuv::edukjentKeyPress(char& key) {
  if (key != '\r') return;
  key = '\0';
  ektebrikkenr.clear();
  btukjentClick();
}

}  // namespace app
