// The window's record of each check: the snapshot of what it shows when a check's display is
// final, handed to the check log and the verdict sound.
#include <QDateTime>

#include "app/CheckLog.h"
#include "app/StartOverview.h"
#include "app/TfBrenuReridavuzuv.h"
#include "app/VerdictSound.h"
#include "ui/BannerButton.h"
#include "ui/Colours.h"
#include "ui/Edit.h"
#include "ui/ErrorBox.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

namespace app {

namespace {

// The check-digit stage leaves this suffix on the chip caption; shownCheck strips it only at that
// stage, so "123 Sjekksifferfeil" is logged as chip "123".
constexpr std::string_view kCheckDigitSuffix = " Sjekksifferfeil";

// Exact equality with the four palette colours; any other shade, however close, is recorded as
// Other.
OwnerPanelColour panelColour(const QColor& colour) {
  if (colour == ui::kGreen) return OwnerPanelColour::Green;
  if (colour == ui::kLightRed) return OwnerPanelColour::LightRed;
  if (colour == ui::kRed) return OwnerPanelColour::Red;
  if (colour == ui::kYellow) return OwnerPanelColour::Yellow;
  return OwnerPanelColour::Other;
}

}  // namespace

// createStartOverview reads checkLog_'s folder, so this has to run before it.
void TfBrenuReridavuzuv::createRecordLink() {
  checkLog_ = std::make_unique<CheckLog>(CheckLog::folderFromEnvironment(), checkLogColumns());
  // Said once; the checks go on while the box is open.
  checkLog_->onError = [](const std::string& message) { ui::showError(message); };
  // May leave no player: sjekkferdig plays a sound only while one is set, and setVerdictPlayer can
  // replace it.
  verdictPlayer_ = verdictPlayerFromEnvironment();
}

void TfBrenuReridavuzuv::setVerdictPlayer(std::unique_ptr<VerdictPlayer> player) {
  verdictPlayer_ = std::move(player);
}

// Records what the window shows rather than the check's state: a banner's text counts only while
// it is visible to the window, so a hidden one gives an empty string.
CheckSnapshot TfBrenuReridavuzuv::shownCheck(CheckStage stage) const {
  const ui::MainForm& f = form_;
  auto shown = [this](const QWidget* control) { return control->isVisibleTo(this); };
  auto shownText = [&](const ui::BannerButton* banner) { return shown(banner) ? banner->caption() : std::string(); };

  CheckSnapshot s;
  s.stage = stage;
  s.chip = f.Edit1->caption();
  if (stage == CheckStage::CheckDigitError && s.chip.ends_with(kCheckDigitSuffix)) {
    s.chip.resize(s.chip.size() - kCheckDigitSuffix.size());
  }
  s.realNumber = ektebrikkenr;
  s.eventUid = f.edArruid->caption();
  s.lowVoltage = shown(f.btBatteri_er_Ikke_ok);
  // The low-voltage banner wins; otherwise the OK banner's caption if it shows, else empty.
  s.voltageText = s.lowVoltage ? f.btBatteri_er_Ikke_ok->caption() : shownText(f.btBatteri_er_ok);
  s.ageText = shown(f.btBrikken_er_for_gammel) ? f.btBrikken_er_for_gammel->caption()
                                               : shownText(f.bt_brikke_alder_ok);
  // Only the first visible banner in this order is kept, so if two show at once the earlier one is
  // recorded.
  for (const ui::BannerButton* journal : {f.btBatteri_er_bytett, f.bt_batteri_er_ikke_byttet, f.bt_sjekkerbatteribytte}) {
    if (shown(journal)) {
      s.journalText = journal->caption();
      break;
    }
  }
  s.ugyldigShown = shown(f.pnUgyldig);
  // Unlike the texts around it, taken whether or not the panel shows; ugyldigShown says whether it
  // was on screen.
  s.ugyldigText = f.Label9->caption();
  s.okShown = shown(f.pnOk);
  if (shown(f.lbLbrikkenerok)) s.okText = f.lbLbrikkenerok->caption();
  s.ownerShown = shown(f.pnEier);
  s.ownerColour = panelColour(f.pnEier->color());
  // True only for the lookup stage with the local switch on; every other stage records false.
  s.localLookup = stage == CheckStage::OwnerLookup && !f.onofflokal->Off();
  s.ownerFound = eierfunnet;
  s.startnr = f.lbStartnr->caption();
  s.fornavn = f.lbfornavn->caption();
  s.etternavn = f.lbetternavn->caption();
  s.klubb = f.lbklubbnavn->caption();
  return s;
}

void TfBrenuReridavuzuv::sjekkferdig(CheckStage stage, const std::string& registeredStartnr,
                                     const std::string& registrationOutcome) {
  // The snapshot is taken before anything else changes the window, then logged, counted, sounded
  // and sent to the runner screen, all from that one snapshot.
  CheckSnapshot s = shownCheck(stage);
  s.registeredStartnr = registeredStartnr;
  s.registrationOutcome = registrationOutcome;
  const QDateTime when = QDateTime::currentDateTime();
  const std::vector<std::string> fields = checkLogFields(s);
  checkLog_->append(when, fields);
  // The overview counts from the very line the log gets, as it does when it reads the log back.
  startOverview_->record(when, fields);
  if (verdictPlayer_) verdictPlayer_->play(verdictSound(s));
  runnerShowsFinal(s);
}

}  // namespace app
