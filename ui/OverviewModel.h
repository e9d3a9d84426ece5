// OverviewModel: one list of the start overview (the unchecked or the checked participants).
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace ui {

// One participant's row: the texts of its columns, in the model's column order.
struct OverviewRow {
  std::size_t key = 0;     // the participant's place in the start list
  QStringList cells;
  bool attention = false;  // drawn on light red: an invalid chip, or a mark to look at
};

// Rows are kept in the order they came; the view sorts and filters through OverviewFilter.
class OverviewModel : public QAbstractTableModel {
 public:
  explicit OverviewModel(QStringList headers, QObject* parent = nullptr);

  void setRows(std::vector<OverviewRow> rows);
  // Inserts the row, or replaces the row of the same key.
  void putRow(OverviewRow row);
  void removeKey(std::size_t key);
  bool containsKey(std::size_t key) const { return rowOf_.contains(key); }

  const QStringList& headers() const { return headers_; }
  const OverviewRow& rowAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList headers_;
  std::vector<OverviewRow> rows_;
  QHash<std::size_t, int> rowOf_;
};

}  // namespace ui
