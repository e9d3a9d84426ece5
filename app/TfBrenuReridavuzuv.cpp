// The main window: construction, wiring of every handler, start-up, the chip-number field and
// the two timers that close a check.
#include "app/TfBrenuReridavuzuv.h"

#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/CheckLog.h"
#include "app/ConfigFile.h"
#include "app/OutboxListWindow.h"
#include "app/OutboxSender.h"
#include "app/OutboxStore.h"
#include "app/StartOverview.h"
#include "app/VerdictSound.h"
#include "formats/Cp1252.h"
#include "reader/TComPort.h"
#include "ui/BannerButton.h"
#include "ui/Colours.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Gauge.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"
#include "ui/RunnerWindow.h"
#include "ui/SpeedButton.h"
#include "ui/StationApplication.h"

namespace app {

using formats::W;
using ui::kMoneyGreen;

TfBrenuReridavuzuv::TfBrenuReridavuzuv(QWidget* parent) : TfBrenuReridavuzuv(StationSetup{}, parent) {}

TfBrenuReridavuzuv::TfBrenuReridavuzuv(const StationSetup& setup, QWidget* parent)
    : QWidget(parent), setup_(setup) {
  // Before any part of the station reads the environment: a value it cannot use is dropped, so
  // the station runs as it would without it, and the operator is told once the window is up.
  applyConfiguration();
  form_.setupUi(this);
  if (setup_.practice) markPractice();
  Timer1.setParent(this);
  Timer2.setParent(this);
  createReaderLink();
  createServiceLink();
  createRecordLink();
  createStartOverview();
  createOutboxLink();
  createRunnerLink();
  connectHandlers();
  connectStartListHandlers();
  // The designed opening state; the start-up work runs once the window is shown.
  form_.lbusb->setCaption(W("Ikke tilkoblet"));
  showReaderNotConnected();
}

TfBrenuReridavuzuv::~TfBrenuReridavuzuv() {
  // The controls outlive this part of the window (Qt deletes them with the QWidget base), and a
  // focus change during that teardown must not reach a handler of a half-destroyed window.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  Timer1.disconnect(this);
  Timer2.disconnect(this);
  // The sender's thread goes before the clients and the log its results would reach.
  outboxLink_.reset();
}

void TfBrenuReridavuzuv::connectHandlers() {
  // Every handler runs inside the one catch point, so an error that escapes it ends in the error
  // box and the station goes on.
  auto guard = [this](void (TfBrenuReridavuzuv::*handler)()) {
    return [this, handler] { ui::StationApplication::runGuarded([&] { (this->*handler)(); }); };
  };
  connect(form_.Edit1, &ui::Edit::entered, this, guard(&TfBrenuReridavuzuv::Edit1Enter));
  connect(form_.Edit1, &ui::Edit::exited, this, guard(&TfBrenuReridavuzuv::Edit1Exit));
  connect(form_.Edit1, &ui::Edit::keyPressed, this, [this](char& key) {
    ui::StationApplication::runGuarded([&] { Edit1KeyPress(key); });
  });
  connect(form_.edukjent, &ui::Edit::entered, this, guard(&TfBrenuReridavuzuv::edukjentEnter));
  connect(form_.Button1, &QPushButton::clicked, this, guard(&TfBrenuReridavuzuv::Button1Click));
  connect(form_.LMDButton2, &ui::BannerButton::clicked, this,
          guard(&TfBrenuReridavuzuv::LMDButton2Click));
  connect(form_.SpeedButton1, &ui::SpeedButton::clicked, this,
          guard(&TfBrenuReridavuzuv::SpeedButton1Click));
  connect(&Timer1, &StationTimer::tick, this, guard(&TfBrenuReridavuzuv::Timer1Timer));
  connect(&Timer2, &StationTimer::tick, this, guard(&TfBrenuReridavuzuv::Timer2Timer));
}

void TfBrenuReridavuzuv::FormCreate() {
  form_.lbusb->setCaption(W("Ikke tilkoblet"));
  // The reader block ends silently at its first error; the operator can search again with
  // "Søk etter brikkeleser".
  try {
    readerStartup();
  } catch (...) {
  }
  // Without a reader the designed code "250" on btkanal would look as if it were in force.
  if (!ComPort1().connected()) showReaderNotConnected();
  try {
    SpeedButton1Click();
  } catch (...) {
    form_.cbeventuid->setCaption(W("Ikke kontakt med server"));
  }
}

void TfBrenuReridavuzuv::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  openRunnerAtStart();
  // From the event loop, so that the window is on screen before any start-up work runs: an event
  // list host that stalls or a reader's command pauses must not keep the station out of sight.
  // A timer of its own, not a queued call: a wait inside a queued call could not deliver what is
  // posted meanwhile (Qt defers that to the next pass), and the window would stop answering.
  auto* startUpTimer = new QTimer(this);
  startUpTimer->setSingleShot(true);
  connect(startUpTimer, &QTimer::timeout, this, [this, startUpTimer] {
    startUpTimer->deleteLater();
    startUp();
  });
  startUpTimer->start(0);
}

void TfBrenuReridavuzuv::startUp() {
  // One step after another, each guarded on its own. A step that shows a box returns only when
  // the operator has closed it, so the boxes come one at a time, over the window, in this order.
  // A new start-up step or box goes into this list.
  const std::function<void()> steps[] = {
      // What was set up wrong explains what fails next, so it comes first.
      [this] {
        if (!configurationProblems_.empty()) showConfigurationProblems();
      },
      // A fresh install: say why nothing can be looked up, and where to set it up.
      [this] {
        if (nothingConfigured_ && setup_.tellWhenNothingConfigured) showNothingConfigured();
      },
      [this] { FormCreate(); },
      [this] { showReaderOpenFailure(); },
  };
  for (const std::function<void()>& step : steps) ui::StationApplication::runGuarded(step);
  startUpFinished_ = true;
}

void TfBrenuReridavuzuv::showConfigurationProblems() {
  ui::showMessage(problemsText(configurationProblems_));
}

void TfBrenuReridavuzuv::Edit1Enter() {
  form_.lbukjent->hide();
  form_.edukjent->hide();
  form_.btukjent->hide();
  form_.Edit1->resetColor();
  form_.pnEier->hide();
  ektebrikkenr.clear();
}

void TfBrenuReridavuzuv::Edit1KeyPress(char& key) {
  if (key != '\r') return;
  // Swallowed: nothing is inserted and no beep sounds.
  key = '\0';
  ektebrikkenr.clear();
  Button1Click();
}

bool TfBrenuReridavuzuv::focusNextPrevChild(bool next) {
  // Hiding the focused control (the registration entry at the start of a check, after a
  // registration or at the timed reset) would move the focus on, and the chain wraps to the event
  // box with its text selected: the next digits typed would replace the chosen event. The focus
  // goes nowhere instead, until the operator clicks or tabs.
  QWidget* current = focusWidget();
  if (current != nullptr && !current->isVisible()) {
    current->clearFocus();
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void TfBrenuReridavuzuv::Edit1Exit() {
  // Clicking "Manuell sjekk" takes the focus from the field, so a manual check never shows a
  // voltage left over from an earlier reading. The owner lookup moving the focus into the
  // registration entry is not such a check: the reading's voltage stays.
  if (lookupMovesFocus_) return;
  form_.btBatteri_er_Ikke_ok->hide();
  form_.btBatteri_er_ok->hide();
}

void TfBrenuReridavuzuv::edukjentEnter() {
  // The verdict stays on screen while the operator types a start number.
  Timer1.setEnabled(false);
}

void TfBrenuReridavuzuv::Timer1Timer() {
  form_.bt_brikke_alder_ok->hide();
  form_.bt_sjekkerbatteribytte->hide();
  form_.btBatteri_er_Ikke_ok->hide();
  form_.bt_batteri_er_ikke_byttet->hide();
  form_.btBrikken_er_for_gammel->hide();
  form_.btBatteri_er_bytett->hide();
  form_.btBatteri_er_ok->hide();
  form_.pnUgyldig->hide();
  form_.pnOk->hide();
  form_.pnEier->setColor(kMoneyGreen);
  form_.lbStartnr->setCaption(W("Legg på ny brikke"));
  form_.lbfornavn->setCaption("");
  form_.lbetternavn->setCaption("");
  form_.lbklubbnavn->setCaption("");
  form_.lbukjent->hide();
  form_.edukjent->hide();
  form_.btukjent->hide();
  Timer1.setEnabled(false);
  form_.Edit1->setCaption("");
  runnerShowsWaiting();
}

void TfBrenuReridavuzuv::Timer2Timer() {
  form_.Gauge1->setProgress(form_.Gauge1->progress() - 1);
  if (form_.Gauge1->progress() <= 0) {
    form_.Gauge1->hide();
    Timer2.setEnabled(false);
  }
}

}  // namespace app
