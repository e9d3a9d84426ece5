// OutboxTableModel: the outbox's entries as a table for the outbox list.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "app/OutboxStore.h"

namespace app {

// Columns: time made, event, chip, start number, state, last cause.
class OutboxTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setEntries(std::vector<OutboxEntry> entries);
  const OutboxEntry* entryAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<OutboxEntry> entries_;
};

// The state as the list names it: "Venter", "Feilet", "Usikker".
const char* outboxStateText(OutboxState state);

}  // namespace app
