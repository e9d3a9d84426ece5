// OverviewModel: rows kept by participant, with single-row updates for a check as it comes.
#include "ui/OverviewModel.h"

#include "ui/Colours.h"

namespace ui {

OverviewModel::OverviewModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

// Rebuilds the key-to-row index in the same reset, so a view never sees the index and the rows out
// of step; with a duplicate key the later row's index wins in rowOf_, while both rows stay in
// rows_.
void OverviewModel::setRows(std::vector<OverviewRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  rowOf_.clear();
  rowOf_.reserve(static_cast<qsizetype>(rows_.size()));
  for (std::size_t i = 0; i < rows_.size(); ++i) rowOf_.insert(rows_[i].key, static_cast<int>(i));
  endResetModel();
}

// A known key is replaced in place and only its row is repainted, across all columns; a new key is
// appended, so with 3 rows it becomes row 3 and rowOf_ maps it to 3.
void OverviewModel::putRow(OverviewRow row) {
  const auto it = rowOf_.constFind(row.key);
  if (it != rowOf_.constEnd()) {
    const int at = it.value();
    rows_[static_cast<std::size_t>(at)] = std::move(row);
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
    return;
  }
  const int at = static_cast<int>(rows_.size());
  beginInsertRows({}, at, at);
  rowOf_.insert(row.key, at);
  rows_.push_back(std::move(row));
  endInsertRows();
}

void OverviewModel::removeKey(std::size_t key) {
  const auto it = rowOf_.constFind(key);
  // An unknown key is ignored, so removing twice is harmless.
  if (it == rowOf_.constEnd()) return;
  const int at = it.value();
  const int last = static_cast<int>(rows_.size()) - 1;
  rowOf_.remove(key);
  // The last row takes the place of the removed one, so a removal does not renumber every row
  // after it; the view sorts anyway.
  if (at != last) {
    rows_[static_cast<std::size_t>(at)] = rows_.back();  // a copy: the last row stays whole until removed
    rowOf_[rows_[static_cast<std::size_t>(at)].key] = at;
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
  }
  // Removal is always of the last position, after any move above, so only one row leaves the
  // model; removing key at row 1 of 4 copies row 3 into row 1, then drops row 3.
  beginRemoveRows({}, last, last);
  rows_.pop_back();
  endRemoveRows();
}

int OverviewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OverviewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
  // Rows beyond the current count, as from a stale index, get an empty value rather than touching
  // rows_.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const OverviewRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      // A row with fewer cells than headers shows blank text in the missing columns.
      return index.column() < row.cells.size() ? row.cells[index.column()] : QString();
    case Qt::BackgroundRole:
      return row.attention ? QVariant(kLightRed) : QVariant();
    default:
      return {};
  }
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers, other roles and out-of-range sections fall back to the base class.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return headers_[section];
}

}  // namespace ui
