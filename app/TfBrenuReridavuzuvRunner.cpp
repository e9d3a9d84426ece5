// The window's runner screen: the button that opens and closes it, the screen it opens on at
// start, and the verdicts it is handed from the same snapshot as the check log.
#include <QTimer>

#include "app/RunnerDisplay.h"
#include "app/TfBrenuReridavuzuv.h"
#include "ui/BannerButton.h"
#include "ui/RunnerWindow.h"
#include "ui/StationApplication.h"

namespace app {

void TfBrenuReridavuzuv::createRunnerLink() {
  runner_ = std::make_unique<ui::RunnerWindow>(this);
  // The station ends when the operator closes the window, whatever the runner screen shows.
  runner_->setAttribute(Qt::WA_QuitOnClose, false);
  if (const std::optional<std::string> value = processEnvironment("BRIKKESJEKK_RUNNER_SCREEN")) {
    runnerScreenAtStart_ = runnerScreenNumber(*value);
  }
  // The button stays pressed in while the runner screen is open, however it was closed.
  connect(runner_.get(), &ui::RunnerWindow::shownChanged, form_.btLoper, &ui::BannerButton::setChecked);
  connect(form_.btLoper, &ui::BannerButton::clicked, this, [this] {
    ui::StationApplication::runGuarded([this] { btLoperClick(); });
  });
}

ui::RunnerWindow& TfBrenuReridavuzuv::runnerWindow() { return *runner_; }

void TfBrenuReridavuzuv::openRunnerAtStart() {
  if (runnerScreenAtStart_) runner_->open(*runnerScreenAtStart_);
}

void TfBrenuReridavuzuv::btLoperClick() {
  if (runner_->isVisible()) {
    runner_->close();
  } else {
    runner_->open();
  }
  // A click toggles the button by itself; it shows what is so, even if opening failed.
  form_.btLoper->setChecked(runner_->isVisible());
}

void TfBrenuReridavuzuv::runnerLookupStarts() {
  // Closed, it needs only the final verdict, which follows before it can be opened again.
  if (!runner_->isVisible()) return;
  runner_->showView(runnerView(shownCheck(CheckStage::OwnerLookup), RunnerMoment::LookupUnderWay));
}

void TfBrenuReridavuzuv::runnerShowsFinal(const CheckSnapshot& s) {
  runner_->showView(runnerView(s, RunnerMoment::Final));
}

void TfBrenuReridavuzuv::runnerShowsWaiting() { runner_->showView(ui::waitingRunnerView()); }

}  // namespace app
