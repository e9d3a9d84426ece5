// The window's start overview: the count under the chip entry, the "Oversikt" button, and the
// start list download the overview offers when no list of the chosen event is held.
#include <QDate>
#include <QPushButton>

#include "app/CheckLog.h"
#include "app/StartOverview.h"
#include "app/TfBrenuReridavuzuv.h"
#include "ui/Edit.h"
#include "ui/JvLoginDialog.h"
#include "ui/StationApplication.h"

namespace app {

void TfBrenuReridavuzuv::createStartOverview() {
  startOverview_ = std::make_unique<StartOverview>(form_, this);
  // Before the first check of this run is queued, so nothing is read twice or missed.
  // No data folder known: there is no log to read (and the file system's root is not one).
  const QDate today = QDate::currentDate();
  if (!checkLog_->folder().isEmpty()) startOverview_->readLog(checkLog_->fileFor(today), today);
  startOverview_->onFetchStartList = [this] { overviewFetchStartList(); };
  connect(form_.btoversikt, &QPushButton::clicked, this,
          [this] { ui::StationApplication::runGuarded([this] { btoversiktClick(); }); });
}

void TfBrenuReridavuzuv::btoversiktClick() { startOverview_->open(); }

void TfBrenuReridavuzuv::overviewFetchStartList() {
  // The button is shown only with an event chosen; an empty event would fetch nobody's list.
  if (form_.edArruid->caption().empty()) return;
  if (brukernavn.empty()) JvLoginDialog1().execute();
  // Cancelled, or accepted with an empty user name: the service would refuse the download.
  if (brukernavn.empty()) return;
  // The same download as the local check's, but the switch stays as it is: with it off, owner
  // lookups still go to the service.
  splokalhentClick();
}

}  // namespace app
