// The window's calls to the organiser's services: its clients, the event list, the owner lookup
// and the battery journal.
#include <QDate>
#include <chrono>
#include <stdexcept>

#include "app/StartOverview.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "formats/JsonDocument.h"
#include "formats/XmlScanner.h"
#include "service/ReplyText.h"
#include "service/RequestBounds.h"
#include "service/ServiceClients.h"
#include "service/ServiceHosts.h"
#include "service/ServiceUrls.h"
#include "ui/BannerButton.h"
#include "ui/Colours.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/JvLoginDialog.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StationApplication.h"
#include "ui/StationWait.h"
#include "ui/Text.h"

namespace app {

using formats::W;
using ui::kRed;
using ui::kYellow;

namespace {

std::chrono::year_month_day localToday() {
  const QDate today = QDate::currentDate();
  return std::chrono::year_month_day{std::chrono::year(today.year()),
                                     std::chrono::month(static_cast<unsigned>(today.month())),
                                     std::chrono::day(static_cast<unsigned>(today.day()))};
}

// A failure of a reply that arrived but cannot be used as an event list.
[[noreturn]] void unusableEventList(const char* why) {
  throw std::runtime_error(W("Arrangementslisten fra serveren kan ikke brukes: ") + W(why));
}

// What the high bytes of a reply look like as UTF-8.
struct Utf8Survey {
  bool wellFormedMultiByte = false;  // at least one whole, valid sequence of two or more bytes
  bool illFormed = false;            // at least one byte that no valid sequence accounts for
};

// Well-formed sequences: no stray continuation bytes, no truncated or overlong sequences, no
// surrogates, nothing above U+10FFFF.
Utf8Survey surveyUtf8(std::string_view bytes) {
  Utf8Survey survey;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07, least = 0x10000;
    }
    bool valid = length != 0 && bytes.size() - i >= length;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    valid = valid && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (valid) {
      survey.wellFormedMultiByte = true;
      i += length;
    } else {
      survey.illFormed = true;
      ++i;
    }
  }
  return survey;
}

// The owner reply as the scanner is to read it. The scanner decodes by the document's own
// declaration and takes an undeclared document as UTF-8, as XML prescribes; so the reply goes to
// it as received and is decoded exactly once. The one exception is a reply that would be read as
// UTF-8 but whose high bytes are all outside any UTF-8 sequence: that is 8-bit text (a service
// declaring Latin-1 only in its Content-Type header, or mislabelling its document), so it is read
// as Windows-1252 and handed on in UTF-8, and "ø" stays "ø" instead of turning into "¿". A UTF-8
// reply with a stray bad byte (a name cut inside a letter) stays as received: reading all of it
// as Windows-1252 would garble every other letter in it.
std::string ownerReplyForScanner(std::string bytes) {
  const std::string declared = service::declaredCharset(bytes, {});
  const bool readAsUtf8 = declared.empty() || declared == "utf-8";
  if (!readAsUtf8) return bytes;
  const Utf8Survey survey = surveyUtf8(bytes);
  if (survey.illFormed && !survey.wellFormedMultiByte) return formats::cp1252ToUtf8(bytes);
  return bytes;
}

}  // namespace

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
  // A request blocks the handlers but keeps the window answering.
  serviceLink_->clients.setWaiter(
      [](const std::function<void()>& transfer) { ui::StationWait::run(transfer); });

  formats::TXmlScanner& scanner = serviceLink_->scanner;
  scanner.OnStartTag = [this](formats::TXmlScanner&, std::string_view tagName,
                              const formats::TAttrList& attributes) {
    XmlScannerStartTag(tagName, attributes);
  };
  scanner.OnEmptyTag = [this](formats::TXmlScanner&, std::string_view tagName,
                              const formats::TAttrList& attributes) {
    XmlScannerEmptyTag(tagName, attributes);
  };
  scanner.OnEndTag = [this](formats::TXmlScanner&, std::string_view tagName) {
    XmlScannerEndTag(tagName);
  };

  // The operator's actions on the event box choose the event; filling it from code does not.
  auto select = [this] { ui::StationApplication::runGuarded([this] { cbeventuidSelect(); }); };
  connect(form_.cbeventuid, &ui::ComboBox::changed, this, select);
  connect(form_.cbeventuid, &ui::ComboBox::selected, this, select);
  connect(form_.cbeventuid, &ui::ComboBox::exited, this, select);
}

service::ServiceClients& TfBrenuReridavuzuv::clients() { return serviceLink_->clients; }
const service::ServiceHosts& TfBrenuReridavuzuv::hosts() const { return serviceLink_->hosts; }
formats::TXmlScanner& TfBrenuReridavuzuv::XmlScanner() { return serviceLink_->scanner; }
ui::JvLoginDialog& TfBrenuReridavuzuv::JvLoginDialog1() { return serviceLink_->login; }

// --- Event list and selection --------------------------------------------------------------------

void TfBrenuReridavuzuv::SpeedButton1Click() {
  const std::string url = service::eventListUrl(hosts(), localToday());
  const std::string reply =
      clients().IdEvent.getBytes(url, service::requestBounds(service::Endpoint::EventList));

  const std::optional<formats::JsonDocument> document = formats::readJson(reply, 0);
  if (!document) unusableEventList("svaret er ikke gyldig JSON");
  // A bare list answers the lookup by name with itself.
  const formats::JsonValue* list = document->root().member("ClientUID");
  if (!list || list->kind() != formats::JsonKind::List) {
    unusableEventList("svaret inneholder ingen liste over arrangementer");
  }

  ui::ComboBox& box = *form_.cbeventuid;
  box.clearItems();
  box.addItem8("Velg arrangement");
  const char separator = ui::systemDecimalSeparator();
  for (std::size_t i = 0; i < list->count(); ++i) {
    const formats::JsonValue* event = list->at(static_cast<std::ptrdiff_t>(i));
    // Only an object has members; any other element would stand in for all three by itself.
    if (event->kind() != formats::JsonKind::Object) {
      unusableEventList("et arrangement i listen er ikke et objekt");
    }
    const formats::JsonValue* uid = event->member("UID");
    const formats::JsonValue* name = event->member("Name");
    const formats::JsonValue* organiser = event->member("ArrangorName");
    if (!uid || !name || !organiser) {
      unusableEventList("et arrangement mangler UID, Name eller ArrangorName");
    }
    box.addItem8(uid->asText(separator) + "-" + name->asText(separator) + " " +
                 organiser->asText(separator));
    box.selectIndex(0);
  }
  // The chosen event in edArruid stays as it was.
}

void TfBrenuReridavuzuv::cbeventuidSelect() {
  const std::string text = form_.cbeventuid->caption();
  const std::size_t dash = text.find('-');
  form_.edArruid->setCaption(dash == std::string::npos ? text : text.substr(0, dash));
  form_.cbeventuid->repaint();
  startOverview_->eventChosen(text);
}

// --- Owner lookup ----------------------------------------------------------------------------------

void TfBrenuReridavuzuv::showNoEventChosen() {
  form_.pnEier->show();
  form_.lbStartnr->setCaption("");
  form_.Lbst->hide();
  form_.lbfornavn->setCaption("Arrangement ikke  valgt");  // two blanks, as the operators know it
  form_.lbetternavn->setCaption(W("Søk i base utilgjengelig"));
  form_.pnEier->setColor(kYellow);
}

void TfBrenuReridavuzuv::sjekknavn() {
  auto& f = form_;
  const std::string eventUid = f.edArruid->caption();
  if (eventUid.empty()) {
    showNoEventChosen();
    return;
  }

  f.Lbst->show();
  service::HttpClient& http = clients().IdHTTP1;
  http.setFollowRedirects(true);
  http.setContentType("application/xml");

  ownerLookupFailure.reset();
  bool ownerNamed = false;
  // A failed lookup is said as such on the owner panel; the check's verdict stands.
  try {
    const std::string url = service::ownerLookupUrl(hosts(), eventUid, f.Edit1->caption());
    const std::string reply = ownerReplyForScanner(
        http.getBytes(url, service::requestBounds(service::Endpoint::OwnerLookup)));
    formats::TXmlScanner& scanner = XmlScanner();
    scanner.LoadText(reply);
    if (reply.empty()) {
      f.lbStartnr->setCaption("Ikke funnet");
      f.lbStartnr->repaint();
      f.pnEier->show();
      f.pnEier->setColor(kRed);
      f.pnEier->repaint();
      f.lbStartnr->repaint();
      f.lbfornavn->repaint();
      f.lbetternavn->repaint();
    }
    scanner.SetNormalize(true);
    scanner.Run();
    ownerNamed = !reply.empty() && eierfunnet;
  } catch (const std::exception& error) {
    showOwnerLookupFailure(describeLookupFailure(error));
  } catch (...) {
    showOwnerLookupFailure({LookupFailureKind::Other, "Feil under oppslaget"});
  }
  // Nobody named, or no answer: a registration of this chip may be on its way in the outbox.
  if (!ownerNamed) showQueuedChip();
}

void TfBrenuReridavuzuv::showOwnerLookupFailure(LookupFailure failure) {
  // Not a verdict and not "still waiting": the panel stays yellow and says why no answer came.
  auto& f = form_;
  f.lbStartnr->setCaption("Ingen svar");
  // A long cause is cut at the panel's edge rather than by it; the panel's tooltip has it whole.
  f.lbfornavn->setCaptionWithin(failure.cause, [this] { return form_.pnEier->width() - 10; }, f.pnEier);
  f.lbetternavn->setCaption("");
  f.lbklubbnavn->setCaption("");
  f.pnEier->show();
  f.pnEier->setColor(kYellow);
  ownerLookupFailure = std::move(failure);
  f.pnEier->repaint();
  f.lbStartnr->repaint();
  f.lbfornavn->repaint();
  f.lbetternavn->repaint();
}

void TfBrenuReridavuzuv::XmlScannerStartTag(std::string_view tagName, const formats::TAttrList&) {
  if (tagName == "root") eierfunnet = false;
}

void TfBrenuReridavuzuv::XmlScannerEmptyTag(std::string_view, const formats::TAttrList& attributes) {
  auto& f = form_;
  f.lbStartnr->setCaption("Ukjent");
  f.lbfornavn->setCaption("Ukjent");
  f.lbetternavn->setCaption("Ukjent");
  f.lbklubbnavn->setCaption("-");

  std::string startnummer, fornavn, etternavn, klubbnavn, erstafettdeltaker, sortering, etappenavn;
  struct Field {
    std::string_view name;
    std::string* value;
  };
  const Field fields[] = {{"startnummer", &startnummer},
                          {"fornavn", &fornavn},
                          {"etternavn", &etternavn},
                          {"klubbnavn", &klubbnavn},
                          {"erstafettdeltaker", &erstafettdeltaker},
                          {"sortering", &sortering},
                          {"etappenavn", &etappenavn}};
  // The list puts a repeated name before the earlier one, so keeping the last value met keeps the
  // value written first in the tag.
  for (int i = 0; i < attributes.Count(); ++i) {
    eierfunnet = true;
    for (const Field& field : fields) {
      if (attributes.Name(i) == field.name) *field.value = attributes.Value(i);
    }
  }

  // This leg's runners are not shown by name.
  if (etappenavn == "Zodavudedoveveved") return;

  f.lbStartnr->setCaption(erstafettdeltaker == "0" ? startnummer
                                                   : startnummer + "-Etappe: " + sortering);
  f.lbfornavn->setCaption(fornavn);
  f.lbetternavn->setCaption(etternavn);
  f.lbklubbnavn->setCaption(klubbnavn);
  f.pnEier->show();
  f.lbStartnr->repaint();
  f.lbfornavn->repaint();
  f.lbetternavn->repaint();
}

void TfBrenuReridavuzuv::XmlScannerEndTag(std::string_view tagName) {
  if (tagName != "root") return;
  auto& f = form_;
  if (eierfunnet) {
    applyOwnerVerdict();
    return;
  }
  // The service knows the chip but nobody carries it in this event: offer to register it.
  f.lbStartnr->setCaption("Ukjent");
  f.lbfornavn->setCaption("Ukjent");
  f.lbetternavn->setCaption("Ukjent");
  f.pnEier->show();
  f.pnEier->setColor(kRed);
  f.pnUgyldig->show();
  f.pnOk->hide();
  f.lbukjent->show();
  f.edukjent->show();
  f.btukjent->show();
  lookupMovesFocus_ = true;
  f.edukjent->setFocus();
  lookupMovesFocus_ = false;
}

// --- Battery journal -------------------------------------------------------------------------------

bool TfBrenuReridavuzuv::batteryReplaced(const std::string& numberText) {
  // Not guarded: a failed request ends the check and reaches the error box.
  const std::string reply = clients().Atiduri.getText(
      service::journalUrl(hosts(), numberText), service::requestBounds(service::Endpoint::Journal));
  return reply.find("Replaced battery") != std::string::npos;
}

}  // namespace app
