// The outbox's entries as a table for the outbox list.
#include "app/OutboxTableModel.h"

#include <QColor>

#include "ui/Colours.h"
#include "ui/Text.h"

namespace app {

namespace {

// The enum order is the column order of the view, and headerData's titles follow it. ColumnCount
// is the sixth value, so it equals the number of columns.
enum Column { Made, Event, Chip, Bib, State, Cause, ColumnCount };

}  // namespace

const char* outboxStateText(OutboxState state) {
  switch (state) {
    case OutboxState::Waiting: return "Venter";
    case OutboxState::Failed: return "Feilet";
    case OutboxState::Uncertain: return "Usikker";
  }
  // Reached only for a value outside the enum; it shows as an empty cell.
  return "";
}

void OutboxTableModel::setEntries(std::vector<OutboxEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

// Returns null for any row outside 0..size−1. data relies on this for stale or invalid indexes.
const OutboxEntry* OutboxTableModel::entryAt(int row) const {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(row)];
}

// Flat table: a valid parent has no children.
int OutboxTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int OutboxTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant OutboxTableModel::data(const QModelIndex& index, int role) const {
  const OutboxEntry* entry = entryAt(index.row());
  if (!entry) return {};
  if (role == Qt::BackgroundRole) {
    // A waiting entry is tinted yellow, while a failed or uncertain one is tinted red, marking the
    // entries that wait for the operator.
    return entry->state == OutboxState::Waiting ? ui::kLightYellow : ui::kLightRed;
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Made: {
      // "2026-05-17T10:03:05+02:00" reads as "2026-05-17 10:03:05".
      QString made = QString::fromStdString(entry->made).left(19);
      return made.replace(QLatin1Char('T'), QLatin1Char(' '));
    }
    case Event: return ui::toQt(entry->eventUid);
    case Chip: return ui::toQt(entry->chip);
    case Bib: return ui::toQt(entry->bib);
    case State: return QString::fromUtf8(outboxStateText(entry->state));
    case Cause: return ui::toQt(entry->cause);
  }
  return {};
}

QVariant OutboxTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const titles[ColumnCount] = {"Tidspunkt", "Arrangement", "Brikke", "Startnr", "Tilstand",
                                                 "Siste feil"};
  // A section outside 0..5 gets an empty QVariant rather than reading past the array.
  return section >= 0 && section < ColumnCount ? QVariant(QString::fromUtf8(titles[section])) : QVariant();
}

}  // namespace app
