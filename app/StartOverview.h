// StartOverview: the window's count of checked participants and the overview window's lists,
// kept up to date from the same record of each check that the check log gets.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CheckedSet.h"

class QDateTime;
class QWidget;

namespace ui {
struct MainForm;
class OverviewModel;
class OverviewWindow;
}  // namespace ui

namespace app {

class ParticipantTable;

class StartOverview : public QObject {
 public:
  // `form` is the main window's; the overview window opens beside `window`.
  StartOverview(ui::MainForm& form, QWidget* window);
  ~StartOverview() override;

  // Today's checks so far, from the check log file of `day` (read once, when the station
  // starts, before it has queued a line of its own). A missing file holds no checks.
  void readLog(const QString& file, const QDate& day);

  // One finished check: the log's fields after its time (as checkLogFields gives them).
  void record(const QDateTime& when, const std::vector<std::string>& fields);

  // The participant table is being replaced: no start list is held until the next one arrives.
  void startListDropped();
  // `mem` now holds the start list of `eventUid` (texts in Windows-1252, as the table holds them).
  void startListHeld(const std::string& eventUid, const ParticipantTable& mem);
  // The operator chose an event (now in the hidden field edArruid); `caption` is the event box's
  // text, e.g. "4711-Testløp Ørsta IL" (Windows-1252), whose name part titles the overview.
  void eventChosen(const std::string& caption);

  // Opens the overview window (or raises it).
  void open();
  // Called by "Hent startliste" in the overview window.
  std::function<void()> onFetchStartList;

  // Writes the list of `tab` (ui::OverviewWindow::Tab), every row sorted by start number, as a
  // CSV file in the check log's conventions. Returns the error box's text on failure, else empty.
  std::string exportTab(int tab, const QString& path) const;
  // The file name offered for `tab`, e.g. "ikke-sjekket-4711-2026-05-17.csv".
  QString defaultExportName(int tab, const QDate& day) const;

  const CheckedSet& checked() const { return set_; }
  bool startListHeld() const { return listHeld(); }
  ui::OverviewWindow* window() const { return overviewWindow_.get(); }

 private:
  struct DatedLine {
    QDate day;
    CheckedLine line;
  };

  // The event in edArruid (UTF-8), which checks are logged with.
  std::string chosenEvent() const;
  bool listHeld() const;
  void rebuild();
  void showCount();
  void updateRows(const std::vector<std::size_t>& changed);
  void askExport(int tab);

  ui::MainForm& form_;
  QWidget* mainWindow_;
  std::vector<DatedLine> lines_;  // today's checks, oldest first
  std::string builtFor_;  // the chosen event the lists were last built for (UTF-8)
  QString eventName_;
  std::string heldEvent_;  // the event whose start list is held (UTF-8); empty when none is
  std::vector<CheckedSet::Participant> participants_;
  CheckedSet set_;
  std::unique_ptr<ui::OverviewModel> unchecked_;
  std::unique_ptr<ui::OverviewModel> checkedModel_;
  // After the models: it is closed and freed before them.
  std::unique_ptr<ui::OverviewWindow> overviewWindow_;
};

}  // namespace app
