// The window's registration outbox: the outcomes of a registration on the owner panel, the
// indicator, the outbox list, the sender's results and the question when closing.
#include <QCloseEvent>
#include <QDateTime>

#include "app/CheckLog.h"
#include "app/OutboxListWindow.h"
#include "app/OutboxSender.h"
#include "app/OutboxStore.h"
#include "app/StartOverview.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "service/ServiceClients.h"
#include "ui/BannerButton.h"
#include "ui/Colours.h"
#include "ui/Edit.h"
#include "ui/JvLoginDialog.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/QuestionBox.h"
#include "ui/StationApplication.h"
#include "ui/StationWait.h"

namespace app {

using formats::W;

namespace {

// The outcomes' texts are longer than a name: in the panel's large letters they would run past
// its edge, so they are said in a size that fits.
void fitOnOwnerPanel(ui::Label& label, const std::string& text) {
  const QWidget* panel = label.parentWidget();
  label.setCaptionShrunk(text, panel->width() - label.x() - 8);
}

}  // namespace

struct TfBrenuReridavuzuv::OutboxLink {
  std::unique_ptr<OutboxStore> store;
  std::unique_ptr<OutboxSender> sender;
  std::unique_ptr<OutboxListWindow> list;
  int heldSourceId = 0;
  int waiting = 0;  // as last read from the store
  int failed = 0;   // failed and uncertain
};

void TfBrenuReridavuzuv::OutboxLinkDeleter::operator()(OutboxLink* link) const {
  if (!link) return;
  ui::StationWait::removeHeldSource(link->heldSourceId);
  // The sender first: its thread uses the store.
  link->sender.reset();
  link->list.reset();
  link->store.reset();
  delete link;
}

void TfBrenuReridavuzuv::createOutboxLink() {
  outboxLink_.reset(new OutboxLink);
  OutboxLink& link = *outboxLink_;
  link.store = std::make_unique<OutboxStore>(OutboxStore::fileFromEnvironment());
  link.sender = std::make_unique<OutboxSender>(*link.store, hosts());
  link.sender->onResult = [this](const OutboxResult& result) { outboxResult(result); };
  // Results that come during a request or a command pause are handed on after it, in order.
  OutboxSender* sender = link.sender.get();
  link.heldSourceId = ui::StationWait::addHeldSource(
      {[sender] { sender->hold(); }, [sender] { sender->release(); }, [sender] { return sender->holdingResults(); }});
  // Any answer from a host means the link is back: the outbox need not wait out its pause.
  clients().setOnReplyReceived([this] {
    if (outboxLink_ && outboxLink_->waiting > 0) outboxLink_->sender->wake();
  });
  connect(form_.btutboks, &ui::BannerButton::clicked, this,
          [this] { ui::StationApplication::runGuarded([this] { btutboksClick(); }); });
  // Entries kept by an earlier run show at once; they wait for a login to be sent.
  try {
    refreshOutbox();
  } catch (const OutboxError& error) {
    // Said once the window is up, with the configuration problems' message box.
    configurationProblems_.push_back({"BRIKKESJEKK_DATA_DIR", error.what(), {}, 0});
  }
}

OutboxStore& TfBrenuReridavuzuv::outbox() { return *outboxLink_->store; }
OutboxSender& TfBrenuReridavuzuv::outboxSender() { return *outboxLink_->sender; }
OutboxListWindow* TfBrenuReridavuzuv::outboxList() const { return outboxLink_->list.get(); }

void TfBrenuReridavuzuv::shareCredentials() {
  if (brukernavn.empty()) {
    outboxSender().forgetCredentials();
  } else {
    outboxSender().setCredentials(brukernavn, passord);
  }
  refreshOutbox();
}

void TfBrenuReridavuzuv::refreshOutbox() {
  OutboxLink& link = *outboxLink_;
  std::vector<OutboxEntry> entries = link.store->entries();
  link.waiting = 0;
  link.failed = 0;
  for (const OutboxEntry& entry : entries) {
    if (entry.state == OutboxState::Waiting) {
      ++link.waiting;
    } else {
      ++link.failed;
    }
  }
  ui::BannerButton& indicator = *form_.btutboks;
  if (link.waiting == 0 && link.failed == 0) {
    indicator.hide();
  } else {
    std::string text = "Utboks: ";
    if (link.waiting > 0) text += std::to_string(link.waiting) + " venter";
    if (link.waiting > 0 && link.failed > 0) text += ", ";
    if (link.failed > 0) text += std::to_string(link.failed) + " feilet";
    if (link.failed == 0 && brukernavn.empty()) text += W(" – logg inn for å sende");
    indicator.setCaption(text);
    indicator.setColor(link.failed > 0 ? ui::kRed : ui::kYellow);
    indicator.show();
  }
  if (link.list) link.list->setEntries(std::move(entries));
}

void TfBrenuReridavuzuv::btutboksClick() {
  if (outboxLink_->waiting > 0 && brukernavn.empty()) {
    // Credentials never reach the disk, so what an earlier run kept waits for a login.
    JvLoginDialog1().execute();
    shareCredentials();
    if (!brukernavn.empty()) outboxSender().wake();
    return;
  }
  showOutboxList();
}

void TfBrenuReridavuzuv::showOutboxList() {
  OutboxLink& link = *outboxLink_;
  if (!link.list) {
    link.list = std::make_unique<OutboxListWindow>(this);
    link.list->onSendNow = [this](std::optional<OutboxEntry> chosen) {
      ui::StationApplication::runGuarded([&] {
        // The operator's "send now" takes a failed or uncertain entry back into the queue.
        if (chosen && chosen->state != OutboxState::Waiting) {
          outbox().setState(chosen->id, OutboxState::Waiting, chosen->cause);
        }
        if (brukernavn.empty()) JvLoginDialog1().execute();
        shareCredentials();
        outboxSender().wake();
      });
    };
    link.list->onRemove = [this](const OutboxEntry& chosen) {
      ui::StationApplication::runGuarded([&] {
        const std::string question = W("Fjerne registreringen av brikke ") + chosen.chip + W(" på startnr ") +
                                     chosen.bib + W("? Den blir ikke sendt.");
        if (!ui::askYesNo(question)) return;
        outbox().remove(chosen.id);
        refreshOutbox();
      });
    };
  }
  refreshOutbox();
  link.list->show();
  link.list->raise();
  link.list->activateWindow();
}

void TfBrenuReridavuzuv::outboxResult(const OutboxResult& result) {
  CheckSnapshot s;
  s.stage = CheckStage::Registration;
  s.eventUid = result.entry.eventUid;
  s.chip = result.entry.chip;
  switch (result.kind) {
    case OutboxResult::Kind::Sent:
      s.registeredStartnr = result.entry.bib;
      s.registrationOutcome = W("Sendt fra utboksen (lagret ") + result.entry.made + ")";
      break;
    case OutboxResult::Kind::Refused:
      s.registrationOutcome = "Ikke registrert: " + result.cause;
      if (result.credentialsRefused) {
        // Asked for again at the next registration or click on the indicator.
        brukernavn.clear();
        passord.clear();
      }
      break;
    case OutboxResult::Kind::Uncertain:
      s.registrationOutcome = "Usikker";
      break;
    case OutboxResult::Kind::StillWaiting:
    case OutboxResult::Kind::StoreFailed:
      break;
  }
  if (!s.registrationOutcome.empty()) {
    const QDateTime when = QDateTime::currentDateTime();
    const std::vector<std::string> fields = checkLogFields(s);
    checkLog_->append(when, fields);
    // A registration sent from the outbox checks its participant in the overview as well.
    startOverview_->record(when, fields);
  }
  refreshOutbox();
}

// --- Registration outcomes on the owner panel ------------------------------------------------------

void TfBrenuReridavuzuv::keepInOutbox(const std::string& eventUid, const std::string& chip, const std::string& bib) {
  try {
    outbox().add(isoLocalTime(QDateTime::currentDateTime()), eventUid, chip, bib);
  } catch (const OutboxError& error) {
    // Not kept is not registered: said as plainly as a refusal.
    showRegistrationRefused(error.what(), false);
    return;
  }
  auto& f = form_;
  f.pnEier->show();
  f.pnEier->setColor(ui::kLightYellow);
  f.Lbst->hide();
  f.lbStartnr->setCaption("Lagret");
  fitOnOwnerPanel(*f.lbfornavn, W("Registreringen sendes når nettet er tilbake"));
  f.lbetternavn->setCaption("Startnr " + bib + ", brikke " + chip);
  f.lbklubbnavn->setCaption("");
  // The entry stays with the start number typed: a corrected number replaces the kept one.
  outboxSender().entryAdded();
  refreshOutbox();
  sjekkferdig(CheckStage::Registration, {}, W("Venter på nett"));
}

void TfBrenuReridavuzuv::showRegistrationRefused(const std::string& cause, bool credentialsRefused) {
  auto& f = form_;
  f.pnEier->show();
  f.pnEier->setColor(ui::kRed);
  f.Lbst->hide();
  f.lbStartnr->setCaption("Ikke registrert");
  fitOnOwnerPanel(*f.lbfornavn, cause);
  f.lbetternavn->setCaption(credentialsRefused ? W("Brukernavn eller passord avvist") : std::string());
  f.lbklubbnavn->setCaption("");
  if (credentialsRefused) {
    // The next try asks for them again.
    brukernavn.clear();
    passord.clear();
    outboxSender().forgetCredentials();
    refreshOutbox();
  }
  // The entry stays, start number typed, for the operator to correct and try again.
  sjekkferdig(CheckStage::Registration, {}, "Ikke registrert: " + cause);
}

void TfBrenuReridavuzuv::showRegistrationUncertain() {
  auto& f = form_;
  f.pnEier->show();
  f.pnEier->setColor(ui::kYellow);
  f.Lbst->hide();
  f.lbStartnr->setCaption("Usikker");
  fitOnOwnerPanel(*f.lbfornavn, "Usikkert om registreringen kom fram");
  f.lbetternavn->setCaption(W("Sjekk brikken på nytt"));
  f.lbklubbnavn->setCaption("");
  // Not offered again: the service may have it, and the next check of the chip shows whether.
  f.lbukjent->hide();
  f.edukjent->hide();
  f.btukjent->hide();
  sjekkferdig(CheckStage::Registration, {}, "Usikker");
}

bool TfBrenuReridavuzuv::showQueuedChip() {
  std::optional<OutboxEntry> queued;
  try {
    queued = outbox().waitingFor(form_.edArruid->caption(), form_.Edit1->caption());
  } catch (const OutboxError&) {
    return false;  // the lookup's own result stands
  }
  if (!queued) return false;
  auto& f = form_;
  f.pnEier->show();
  f.pnEier->setColor(ui::kLightYellow);
  f.Lbst->show();
  f.lbStartnr->setCaption(queued->bib);
  f.lbfornavn->setCaption(W("Lagret, ikke sendt ennå"));
  f.lbetternavn->setCaption("");
  f.lbklubbnavn->setCaption("");
  // Registered already, as far as the operator is concerned: no second entry.
  f.lbukjent->hide();
  f.edukjent->hide();
  f.btukjent->hide();
  f.pnEier->repaint();
  return true;
}

void TfBrenuReridavuzuv::closeEvent(QCloseEvent* event) {
  bool close = true;
  ui::StationApplication::runGuarded([&] {
    refreshOutbox();
    const int waiting = outboxLink_->waiting;
    if (waiting == 0) return;
    const std::string count = waiting == 1 ? std::string("1 registrering") : std::to_string(waiting) + " registreringer";
    close = ui::askYesNo(count + W(" er ikke sendt. De sendes neste gang stasjonen startes og er logget inn. "
                                   "Avslutte likevel?"));
  });
  if (!close) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace app
