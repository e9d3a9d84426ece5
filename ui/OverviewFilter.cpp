// OverviewFilter: number-aware start number order and the number-or-name filter.
#include "ui/OverviewFilter.h"

#include <QRegularExpression>

namespace ui {

namespace {

// True only for non-empty text of ASCII digits, so an empty or blank filter is never taken as a
// start number.
bool allDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

}  // namespace

OverviewFilter::OverviewFilter(int startnrColumn, QList<int> nameColumns, QObject* parent)
    : QSortFilterProxyModel(parent), startnrColumn_(startnrColumn), nameColumns_(std::move(nameColumns)) {
  setDynamicSortFilter(true);
}

// Digits-only text filters by start number prefix; any other non-empty text is case-folded and
// split on whitespace into words that must all occur in the name columns; blank text clears both
// and accepts every row.
void OverviewFilter::setFilterText(const QString& text) {
  const QString trimmed = text.trimmed();
  digits_.clear();
  words_.clear();
  if (allDigits(trimmed)) {
    digits_ = trimmed;
  } else if (!trimmed.isEmpty()) {
    words_ = trimmed.toCaseFolded().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  }
  invalidateFilter();
}

bool OverviewFilter::startnrLess(const QString& a, const QString& b) {
  const bool aNumber = allDigits(a);
  const bool bNumber = allDigits(b);
  // Numbers sort before anything else, e.g. "12" before "A3".
  if (aNumber != bNumber) return aNumber;
  if (aNumber) {
    // Leading zeros aside, a shorter number is the smaller one; this needs no size limit.
    auto significant = [](const QString& digits) {
      qsizetype first = 0;
      while (first + 1 < digits.size() && digits[first] == QLatin1Char('0')) ++first;
      return QStringView(digits).mid(first);
    };
    const QStringView aDigits = significant(a);
    const QStringView bDigits = significant(b);
    if (aDigits.size() != bDigits.size()) return aDigits.size() < bDigits.size();
    const int order = aDigits.compare(bDigits);
    if (order != 0) return order < 0;
  }
  // Equal values such as "007" and "7" fall back to plain string order ("007" first), keeping the
  // order strict.
  return a < b;
}

bool OverviewFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (digits_.isEmpty() && words_.isEmpty()) return true;
  const QAbstractItemModel* source = sourceModel();
  if (!digits_.isEmpty()) {
    return source->index(sourceRow, startnrColumn_, sourceParent).data().toString().startsWith(digits_);
  }
  QString names;
  for (int column : nameColumns_) {
    names += source->index(sourceRow, column, sourceParent).data().toString().toCaseFolded();
    // The separating space, together with words that never hold whitespace, keeps a word from
    // matching across two columns.
    names += QLatin1Char(' ');
  }
  for (const QString& word : words_) {
    if (!names.contains(word)) return false;
  }
  return true;
}

bool OverviewFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QString a = left.data().toString();
  const QString b = right.data().toString();
  // Only the start number column uses number order; other columns compare locale-aware.
  if (left.column() == startnrColumn_) return startnrLess(a, b);
  return QString::localeAwareCompare(a, b) < 0;
}

}  // namespace ui
