// The chip check: reset, classification, check digit, rental fast path, age test, event gate,
// owner lookup and the start of the timed reset; and the local check against the start list.
#include <QPushButton>

#include "app/CheckRules.h"
#include "app/TfBrenuReridavuzuv.h"
#include "formats/Cp1252.h"
#include "formats/IntText.h"
#include "ui/BannerButton.h"
#include "ui/Colours.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Gauge.h"
#include "ui/InputPrompt.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"

namespace app {

using formats::W;
using ui::kGreen;
using ui::kLightRed;
using ui::kRed;
using ui::kYellow;

void TfBrenuReridavuzuv::Button1Click() {
  auto& f = form_;

  // 1. Reset. The voltage banners belong to the reading that started this check, and the owner
  // panel keeps its state until the lookup below.
  f.bt_batteri_er_ikke_byttet->hide();
  f.bt_brikke_alder_ok->hide();
  f.bt_sjekkerbatteribytte->hide();
  f.btBatteri_er_bytett->hide();
  f.btBrikken_er_for_gammel->hide();
  f.lbLbrikkenerok->hide();
  alderok = false;
  f.lbukjent->hide();
  f.edukjent->hide();
  f.btukjent->hide();
  f.pnUgyldig->hide();
  f.pnOk->hide();

  // 2. Classify.
  const std::string chipText = f.Edit1->caption();
  leiebrikke = isShortNumber(chipText);

  // 3. Check digit: reported only in the field; nothing else is shown and no timer starts. A text
  // that is no number at all (a marked number checked again, letters) is rejected the same way,
  // since it would otherwise convert to 0 and pass as a valid chip.
  if (!isChipNumberText(chipText) || hasCheckDigitError(chipText)) {
    f.Edit1->setCaption(markCheckDigitError(chipText));
    f.Edit1->setColor(kRed);
    // The start of the text in view, so that the number stays readable beside the mark.
    f.Edit1->setCursorPosition(0);
    sjekkferdig(CheckStage::CheckDigitError);
    return;
  }

  const bool voltageSwitchOn = !f.NLDOnOffSwitch1->Off();
  if (leiebrikke && !voltageSwitchOn) {
    // 4. Rental fast path, on screen at once.
    f.pnOk->show();
    f.pnOk->repaint();
    f.lbLbrikkenerok->setCaption("Ok Leiebrikke");
    f.lbLbrikkenerok->show();
    f.lbLbrikkenerok->repaint();
  } else {
    // 5. Age test, by the reader's real number when there is one.
    const std::string numberText = ektebrikkenr.empty() ? chipText : ektebrikkenr;
    const std::int32_t n = formats::textToInt(numberText);
    const std::int32_t limit = formats::textToInt(f.Edit2->caption());
    if (!isTooOld(n, limit)) {
      f.bt_brikke_alder_ok->show();
      f.bt_brikke_alder_ok->repaint();
      f.pnOk->show();
      alderok = true;
      f.lbLbrikkenerok->setCaption("Ok " + ektebrikkenr);
      f.lbLbrikkenerok->show();
    } else {
      f.btBrikken_er_for_gammel->show();
      f.pnUgyldig->show();
      if (!f.NLDOnOffEmit->Off()) {
        f.bt_sjekkerbatteribytte->show();
        runnerLookupStarts();
        // A failed journal request leaves the check here; the error reaches the error box. The
        // banner goes with it: nothing is being checked any more.
        bool replaced = false;
        try {
          replaced = batteryReplaced(numberText);
        } catch (...) {
          f.bt_sjekkerbatteribytte->hide();
          // The check ends here, so its verdict so far is logged and sounded before the error box.
          sjekkferdig(CheckStage::JournalFailure);
          throw;
        }
        f.bt_sjekkerbatteribytte->hide();
        if (replaced) {
          f.btBatteri_er_bytett->show();
          f.pnUgyldig->hide();
          f.pnOk->show();
          alderok = true;
        } else {
          f.bt_batteri_er_ikke_byttet->show();
          f.pnUgyldig->show();
          f.pnOk->hide();
        }
      }
    }
  }

  // 6. Event gate: without a chosen event the verdict stays on screen and no timer starts.
  const std::string eventText = f.cbeventuid->caption();
  if (eventText == "Velg arrangement" || eventText == "Ikke kontakt med server") {
    sjekkferdig(CheckStage::EventGate);
    return;
  }

  // 7. Waiting state of the owner panel, on screen during the lookup.
  f.lbStartnr->setCaption("Sjekker eier..");
  f.lbfornavn->setCaption("Vent..");
  f.lbetternavn->setCaption(".");
  f.lbklubbnavn->setCaption(" ");
  f.pnEier->show();
  f.pnEier->setColor(kYellow);
  f.pnEier->repaint();
  f.lbStartnr->repaint();
  f.lbklubbnavn->repaint();
  runnerLookupStarts();

  // 8. Owner lookup.
  if (f.onofflokal->Off()) {
    sjekknavn();
  } else {
    sjekklokalt();
  }

  // 9. The timed reset and the countdown bar. When the lookup offered the registration entry, the
  // operator is to type a start number into it: the display then stays until the next check
  // instead of being cleared mid-typing (entering the field would stop the reset, but the focus
  // went there before this step), and only the bar runs down.
  Timer1.setEnabled(f.edukjent->isHidden());
  Timer2.setEnabled(true);
  f.Gauge1->show();
  f.Gauge1->setProgress(10);
  sjekkferdig(CheckStage::OwnerLookup);
}

void TfBrenuReridavuzuv::applyOwnerVerdict() {
  const OwnerVerdict v = ownerVerdict(alderok, leiebrikke, form_.btBrikken_er_for_gammel->isVisible());
  form_.pnEier->setColor(v.colour == OwnerColour::LightRed ? kLightRed : kGreen);
  form_.lbLbrikkenerok->setCaption(v.text);
  form_.pnUgyldig->setVisible(v.showUgyldig);
  form_.pnOk->setVisible(v.showOk);
}

void TfBrenuReridavuzuv::sjekklokalt() {
  // The key is the field as it stands: for a reading, the reported chip number.
  const std::string key = form_.Edit1->caption();
  eierfunnet = mem.locate(ParticipantTable::chip1, key);
  if (!eierfunnet) eierfunnet = mem.locate(ParticipantTable::chip2, key);

  if (!eierfunnet) {
    form_.lbStartnr->setCaption("Ukjent");
    form_.lbfornavn->setCaption("Ukjent");
    form_.lbetternavn->setCaption("Ukjent");
    form_.pnEier->show();
    form_.pnEier->setColor(kRed);
    form_.pnUgyldig->show();
    form_.pnOk->hide();
    return;
  }
  form_.lbStartnr->setCaption(mem.fieldText(ParticipantTable::startnummer));
  form_.lbfornavn->setCaption(mem.fieldText(ParticipantTable::fornavn));
  form_.lbetternavn->setCaption(mem.fieldText(ParticipantTable::etternavn));
  applyOwnerVerdict();
}

void TfBrenuReridavuzuv::LMDButton2Click() {
  // Always offers the designed number, and stores the value whichever button closed the prompt,
  // so Cancel restores 4053005. A mistyped answer keeps the limit as it was: as 0 it would let
  // every chip above 3000000 pass as young.
  std::string value = kDesignedHighestApproved;
  ui::inputQuery("Vavava", W("Angi høyeste godkjente nr"), value);
  if (formats::textToInt(value) <= 0) return;
  form_.Edit2->setCaption(value);
}

}  // namespace app
