// StartOverview: matching today's checks to the held start list, and showing the result in the
// main window's count and in the overview window.
#include "app/StartOverview.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include "app/CheckLog.h"
#include "app/CheckLogReader.h"
#include "app/CheckRecord.h"
#include "app/ParticipantTable.h"
#include "formats/Cp1252.h"
#include "ui/Edit.h"
#include "ui/ErrorBox.h"
#include "ui/Label.h"
#include "ui/MainForm.h"
#include "ui/OverviewFilter.h"
#include "ui/OverviewModel.h"
#include "ui/OverviewWindow.h"
#include "ui/StationApplication.h"

namespace app {

namespace {

using formats::W;

// Every text this file holds is UTF-8; the start list's Windows-1252 texts are converted in
// startListHeld before they get here.
QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Built once and shared; the four columns are in the order uncheckedRow fills its cells.
const QStringList& uncheckedHeaders() {
  static const QStringList headers = {QStringLiteral("Startnr"), QStringLiteral("Fornavn"),
                                      QStringLiteral("Etternavn"), QStringLiteral("Brikke")};
  return headers;
}

// Six columns, in the order checkedRow fills its cells.
const QStringList& checkedHeaders() {
  static const QStringList headers = {QStringLiteral("Startnr"),      QStringLiteral("Navn"),
                                      QStringLiteral("Første sjekk"), QStringLiteral("Brikke"),
                                      QStringLiteral("Siste resultat"), QStringLiteral("Merknad")};
  return headers;
}

// One chip when the other is empty, else both as "chip1, chip2"; two empty chips give an empty
// cell.
QString chipsOf(const CheckedSet::Participant& p) {
  if (p.chip2.empty()) return q(p.chip1);
  if (p.chip1.empty()) return q(p.chip2);
  return q(p.chip1) + QStringLiteral(", ") + q(p.chip2);
}

// The row's key is the participant's index in the set, which updateRows later uses to take it out
// of this list; an unchecked row never asks for attention.
ui::OverviewRow uncheckedRow(const CheckedSet& set, std::size_t i) {
  const CheckedSet::Participant& p = set.participant(i);
  return {i, {q(p.startnr), q(p.fornavn), q(p.etternavn), chipsOf(p)}, false};
}

// Attention is asked when the last valid verdict is "Ugyldig" or when any mark is set.
ui::OverviewRow checkedRow(const CheckedSet& set, std::size_t i) {
  const CheckedSet::Participant& p = set.participant(i);
  const CheckedSet::Progress& g = set.progress(i);
  QString name = q(p.fornavn);
  if (!p.etternavn.empty()) name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + q(p.etternavn);
  // "2026-05-17T10:03:05+02:00": the clock time is what the operator compares.
  const QString time = q(g.firstTime).mid(11, 8);
  QStringList chips;
  for (const std::string& chip : g.chips) chips << q(chip);
  QStringList marks;
  if (g.chipDiffers) marks << QStringLiteral("Annen brikke enn i startlisten");
  if (g.sharedChip) marks << QStringLiteral("Samme brikke på flere startnr");
  // The last result when there is one, else the last valid verdict.
  const QString verdict = q(g.lastResult.empty() ? g.lastValid : g.lastResult);
  const bool attention = g.lastValid == "Ugyldig" || !marks.isEmpty();
  return {i, {q(p.startnr), name, time, chips.join(QStringLiteral(", ")), verdict, marks.join(QStringLiteral("; "))},
          attention};
}

}  // namespace

// Both models exist from the start so that open can hand them to the window; rebuild fills their
// rows.
StartOverview::StartOverview(ui::MainForm& form, QWidget* window)
    : form_(form),
      mainWindow_(window),
      unchecked_(std::make_unique<ui::OverviewModel>(uncheckedHeaders())),
      checkedModel_(std::make_unique<ui::OverviewModel>(checkedHeaders())) {}

StartOverview::~StartOverview() = default;

// A file that cannot be opened adds nothing. Each line is tagged with `day`, which rebuild
// compares with today's date. Nothing is rebuilt here: the lines reach the lists at the next
// rebuild.
void StartOverview::readLog(const QString& file, const QDate& day) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = in.readAll();
  for (CheckedLine& line : checkedLinesFromLog(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
    lines_.push_back({day, std::move(line)});
  }
}

// The check's time goes first, so the record has the log's full column layout that
// checkedLineFromRecord parses.
void StartOverview::record(const QDateTime& when, const std::vector<std::string>& fields) {
  std::vector<std::string> record;
  record.reserve(fields.size() + 1);
  record.push_back(isoLocalTime(when));
  record.insert(record.end(), fields.begin(), fields.end());
  lines_.push_back({when.toLocalTime().date(), checkedLineFromRecord(checkLogColumns(), record)});
  // A check after midnight starts a new day's count; an event put in the hidden field by other
  // means than the event box starts the count over too.
  const bool newDay = lines_.size() > 1 && lines_[lines_.size() - 2].day != lines_.back().day;
  if (newDay || chosenEvent() != builtFor_) {
    rebuild();
    return;
  }
  // Without a held list the line stays in lines_, ready for a later rebuild.
  if (!listHeld()) return;
  // add returns the indexes of the participants this line changed; only their rows are touched.
  updateRows(set_.add(lines_.back().line));
  showCount();
}

// With heldEvent_ empty, listHeld is false and the rebuild leaves both lists empty.
void StartOverview::startListDropped() {
  heldEvent_.clear();
  participants_.clear();
  rebuild();
}

// The five fields are copied per record, so each rebuild can reset the set from participants_
// without the table.
void StartOverview::startListHeld(const std::string& eventUid, const ParticipantTable& mem) {
  heldEvent_ = formats::cp1252ToUtf8(eventUid);
  participants_.clear();
  participants_.reserve(mem.recordCount());
  for (std::size_t i = 0; i < mem.recordCount(); ++i) {
    const ParticipantTable::Record& r = mem.record(i);
    participants_.push_back({formats::cp1252ToUtf8(r[ParticipantTable::startnummer]),
                             formats::cp1252ToUtf8(r[ParticipantTable::fornavn]),
                             formats::cp1252ToUtf8(r[ParticipantTable::etternavn]),
                             formats::cp1252ToUtf8(r[ParticipantTable::chip1]),
                             formats::cp1252ToUtf8(r[ParticipantTable::chip2])});
  }
  rebuild();
}

// The name is what follows the first "-": "4711-Testløp Ørsta IL" gives "Testløp Ørsta IL"; a
// caption without "-" is used whole.
void StartOverview::eventChosen(const std::string& caption) {
  const std::size_t dash = caption.find('-');
  eventName_ = q(formats::cp1252ToUtf8(dash == std::string::npos ? caption : caption.substr(dash + 1)));
  if (overviewWindow_) overviewWindow_->setEventName(eventName_);
  // The event box reports every keystroke; only a change of event starts the count over.
  if (chosenEvent() != builtFor_) rebuild();
}

// Read from the hidden field on every call, so it reflects the event however it got there.
std::string StartOverview::chosenEvent() const { return formats::cp1252ToUtf8(form_.edArruid->caption()); }

// A list held for another event than the one the lists were built for is not matched against the
// checks.
bool StartOverview::listHeld() const { return !heldEvent_.empty() && heldEvent_ == builtFor_; }

// builtFor_ is set first, so listHeld below compares the held event with the event now chosen.
// Every line kept is then replayed into the fresh set, oldest first.
void StartOverview::rebuild() {
  builtFor_ = chosenEvent();
  const QDate today = QDate::currentDate();
  // Yesterday's checks say nothing about today's start.
  std::erase_if(lines_, [&today](const DatedLine& l) { return l.day != today; });
  if (listHeld()) {
    set_.reset(heldEvent_, participants_);
    for (const DatedLine& l : lines_) set_.add(l.line);
  } else {
    set_.reset({}, {});
  }
  std::vector<ui::OverviewRow> unchecked;
  std::vector<ui::OverviewRow> checked;
  unchecked.reserve(set_.size() - set_.checkedCount());
  checked.reserve(set_.checkedCount());
  for (std::size_t i = 0; i < set_.size(); ++i) {
    if (set_.progress(i).checked) {
      checked.push_back(checkedRow(set_, i));
    } else {
      unchecked.push_back(uncheckedRow(set_, i));
    }
  }
  unchecked_->setRows(std::move(unchecked));
  checkedModel_->setRows(std::move(checked));
  showCount();
}

// Each changed participant leaves the unchecked list and gets a fresh row, with its new progress,
// in the checked list, both keyed by its index.
void StartOverview::updateRows(const std::vector<std::size_t>& changed) {
  for (std::size_t i : changed) {
    unchecked_->removeKey(i);
    checkedModel_->putRow(checkedRow(set_, i));
  }
}

// The overview button shows once any event is chosen; the count and its bar only while the chosen
// event's list is held.
void StartOverview::showCount() {
  const bool held = listHeld();
  form_.btoversikt->setVisible(!builtFor_.empty());
  form_.lbsjekket->setVisible(held);
  form_.pbsjekket->setVisible(held);
  if (held) {
    form_.lbsjekket->setCaption("Sjekket: " + std::to_string(set_.checkedCount()) + " av " +
                                std::to_string(set_.size()));
    // At least 1, so an empty start list gives a range of 0 to 1 instead of 0 to 0.
    form_.pbsjekket->setRange(0, std::max<int>(1, static_cast<int>(set_.size())));
    form_.pbsjekket->setValue(static_cast<int>(set_.checkedCount()));
  }
  if (overviewWindow_) {
    overviewWindow_->setStartListHeld(held);
    overviewWindow_->setCount(set_.checkedCount(), set_.size());
  }
}

// The window is built on the first call only; later calls refresh its title and count and bring it
// forward.
void StartOverview::open() {
  if (!overviewWindow_) {
    overviewWindow_ = std::make_unique<ui::OverviewWindow>(unchecked_.get(), checkedModel_.get(), mainWindow_);
    connect(overviewWindow_.get(), &ui::OverviewWindow::fetchStartListClicked, this, [this] {
      // Inside the one catch point, so an error ends in the error box and the station goes on.
      ui::StationApplication::runGuarded([this] {
        if (onFetchStartList) onFetchStartList();
      });
    });
    connect(overviewWindow_.get(), &ui::OverviewWindow::exportClicked, this, [this](int tab) {
      ui::StationApplication::runGuarded([this, tab] { askExport(tab); });
    });
  }
  // Before any event name is known, the event UID stands as the title.
  overviewWindow_->setEventName(eventName_.isEmpty() ? q(builtFor_) : eventName_);
  showCount();
  overviewWindow_->show();
  overviewWindow_->raise();
  overviewWindow_->activateWindow();
}

QString StartOverview::defaultExportName(int tab, const QDate& day) const {
  // The event UID in a file name: anything but letters, digits, "-" and "_" becomes "_".
  QString event = QString::fromStdString(builtFor_);
  // E.g. "4711" stays as it is, and "a/b c" becomes "a_b_c".
  event.replace(QRegularExpression(QStringLiteral("[^\\w-]")), QStringLiteral("_"));
  const QString list = tab == ui::OverviewWindow::Unchecked ? QStringLiteral("ikke-sjekket") : QStringLiteral("sjekket");
  return list + QLatin1Char('-') + event + QLatin1Char('-') + day.toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(".csv");
}

std::string StartOverview::exportTab(int tab, const QString& path) const {
  const ui::OverviewModel& model = tab == ui::OverviewWindow::Unchecked ? *unchecked_ : *checkedModel_;
  std::vector<int> order(static_cast<std::size_t>(model.rowCount()));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // An index list is sorted, not the model, so the window keeps its own order; the sort is stable,
  // so rows with equal start numbers keep the model's order.
  std::stable_sort(order.begin(), order.end(), [&model](int a, int b) {
    return ui::OverviewFilter::startnrLess(model.rowAt(a).cells.value(0), model.rowAt(b).cells.value(0));
  });

  // The UTF-8 byte order mark comes first, ahead of the header line.
  std::string bytes = "\xEF\xBB\xBF";
  auto line = [&bytes](const QStringList& cells) {
    std::vector<std::string> fields;
    fields.reserve(static_cast<std::size_t>(cells.size()));
    for (const QString& cell : cells) fields.push_back(cell.toStdString());
    bytes += csvLine(fields);
  };
  line(model.headers());
  for (int row : order) line(model.rowAt(row).cells);

  // Written whole or not at all: a failed export never leaves half a list where the old one was.
  QSaveFile file(path);
  // Any failed step (open, a short write, commit) gives the error text; without a commit the file
  // at `path` stays as it was.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    // The error box's text is Windows-1252, so the path and Qt's message are converted to it.
    return W("Listen kan ikke lagres (") + formats::utf8ToCp1252(path.toStdString()) +
           "): " + formats::utf8ToCp1252(file.errorString().toStdString());
  }
  return {};
}

void StartOverview::askExport(int tab) {
  // The Documents folder, or the home folder when the platform reports none.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QFileDialog dialog(overviewWindow_.get(), QStringLiteral("Eksporter listen"),
                     folder + QLatin1Char('/') + defaultExportName(tab, QDate::currentDate()),
                     QStringLiteral("CSV-filer (*.csv)"));
  dialog.setObjectName(QStringLiteral("ExportDialog"));
  // The same dialog on every desktop, and one a test can answer.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  // Cancelling, or accepting without a file, writes nothing and shows no box.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string error = exportTab(tab, dialog.selectedFiles().first());
  if (!error.empty()) ui::showError(error);
}

}  // namespace app
