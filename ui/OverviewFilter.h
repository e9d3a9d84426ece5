// OverviewFilter: the start overview's lists sorted by start number and filtered by number or name.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

namespace ui {

class OverviewFilter : public QSortFilterProxyModel {
 public:
  // `startnrColumn` holds the start number; `nameColumns` the columns a name is looked for in.
  OverviewFilter(int startnrColumn, QList<int> nameColumns, QObject* parent = nullptr);

  // Digits alone match start numbers that begin with them; any other text matches rows whose
  // name columns hold every word of it, in any letter case. Blank shows every row.
  void setFilterText(const QString& text);

  // Start numbers in number order ("9" before "10"); one that is not a number after every one
  // that is, in text order.
  static bool startnrLess(const QString& a, const QString& b);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  int startnrColumn_;
  QList<int> nameColumns_;
  QString digits_;       // the filter when it is a start number
  QStringList words_;    // the filter's words otherwise, folded to lower case
};

}  // namespace ui
