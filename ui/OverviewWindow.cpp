// OverviewWindow: two sorted, filtered lists in tabs, the count, the export and the download.
#include "ui/OverviewWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/Fonts.h"
#include "ui/OverviewFilter.h"
#include "ui/OverviewModel.h"

namespace ui {

namespace {

// Builds a read-only, whole-row-selecting table over the given model, with sorting on and column 0
// ascending at the start, so the proxy's lessThan orders it by start number from the first show.
QTableView* listView(QAbstractItemModel* model, const char* name) {
  auto* view = new QTableView;
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setSortingEnabled(true);
  view->sortByColumn(0, Qt::AscendingOrder);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setAlternatingRowColors(true);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  // Fixed row heights: the view then never measures 20,000 rows to lay them out.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font's height plus 6 pixels; a font 15 pixels high gives 21-pixel rows.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->horizontalHeader()->setStretchLastSection(true);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  return view;
}

}  // namespace

// The window keeps only pointers to the two models; it neither owns nor deletes them.
OverviewWindow::OverviewWindow(OverviewModel* unchecked, OverviewModel* checked, QWidget* owner)
    : QWidget(owner, Qt::Window), models_{unchecked, checked} {
  setObjectName(QStringLiteral("OverviewWindow"));
  // Closing it only hides it; and an open overview never keeps the station running once the
  // operator has closed the main window.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(stationFont(9));
  resize(760, 560);

  count_ = new QLabel;
  count_->setObjectName(QStringLiteral("lbTelling"));
  count_->setFont(stationFont(12, true));

  filter_ = new QLineEdit;
  filter_->setObjectName(QStringLiteral("filter"));
  filter_->setPlaceholderText(QStringLiteral("Søk på startnummer eller navn"));
  filter_->setClearButtonEnabled(true);

  // Unchecked: start number, first name, last name, chips. Checked: start number, name, first
  // check, chip, last verdict, mark.
  filters_[Unchecked] = new OverviewFilter(0, {1, 2}, this);
  filters_[Checked] = new OverviewFilter(0, {1}, this);
  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("tabs"));
  // Indexed by the Tab values 0 and 1, so this order must follow the enum, as the tabs, filters
  // and views do.
  const char* names[2] = {"ikkeSjekketView", "sjekketView"};
  for (int tab : {Unchecked, Checked}) {
    filters_[tab]->setSourceModel(models_[tab]);
    views_[tab] = listView(filters_[tab], names[tab]);
    tabs_->addTab(views_[tab], QString());
    // Tab titles are recounted on inserts, removals and resets only; dataChanged is not connected,
    // since a replaced row does not change a count.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
      connect(models_[tab], signal, this, [this] { updateTabTitles(); });
    }
    connect(models_[tab], &QAbstractItemModel::modelReset, this, [this] { updateTabTitles(); });
  }
  // Widths are set after the views exist because the proxy's columns come from the models'
  // headers; the last column of each view stretches to fill the rest.
  views_[Unchecked]->setColumnWidth(0, 80);
  views_[Unchecked]->setColumnWidth(1, 180);
  views_[Unchecked]->setColumnWidth(2, 200);
  views_[Checked]->setColumnWidth(0, 80);
  views_[Checked]->setColumnWidth(1, 200);
  views_[Checked]->setColumnWidth(2, 80);
  views_[Checked]->setColumnWidth(3, 90);
  views_[Checked]->setColumnWidth(4, 150);
  // One text drives both proxies, so switching tabs keeps the same filter applied.
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    for (OverviewFilter* f : filters_) f->setFilterText(text);
  });

  noList_ = new QWidget;
  auto* noListLayout = new QHBoxLayout(noList_);
  noListLayout->setContentsMargins(0, 0, 0, 0);
  auto* noListText = new QLabel(QStringLiteral("Ingen startliste for arrangementet er hentet."));
  noListText->setObjectName(QStringLiteral("lbIngenStartliste"));
  auto* fetch = new QPushButton(QStringLiteral("Hent startliste"));
  fetch->setObjectName(QStringLiteral("btHentStartliste"));
  noListLayout->addWidget(noListText);
  noListLayout->addWidget(fetch);
  noListLayout->addStretch();
  // The window only forwards the click; fetching the list is left to whoever connects to the
  // signal.
  connect(fetch, &QPushButton::clicked, this, &OverviewWindow::fetchStartListClicked);

  auto* footer = new QLabel(QStringLiteral(
      "Bare sjekker gjort på denne stasjonen i dag er med; sjekker på andre stasjoner vises ikke."));
  footer->setObjectName(QStringLiteral("lbFooter"));
  footer->setWordWrap(true);
  export_ = new QPushButton(QStringLiteral("Eksporter…"));
  export_->setObjectName(QStringLiteral("btEksporter"));
  // The export carries the current tab index, 0 for unchecked and 1 for checked, so the receiver
  // knows which list to write.
  connect(export_, &QPushButton::clicked, this, [this] { emit exportClicked(currentTab()); });

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(footer, 1);
  bottom->addWidget(export_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(count_);
  layout->addWidget(noList_);
  layout->addWidget(filter_);
  layout->addWidget(tabs_, 1);
  layout->addLayout(bottom);

  // Starts as if no start list is held: the download row shows, the count is hidden and export is
  // disabled until setStartListHeld(true).
  updateTabTitles();
  setStartListHeld(false);
}

void OverviewWindow::setEventName(const QString& name) {
  setWindowTitle(QStringLiteral("Oversikt – ") + name);
}

void OverviewWindow::setCount(std::size_t checked, std::size_t total) {
  // setCount(12, 40) shows "Sjekket: 12 av 40".
  count_->setText(QStringLiteral("Sjekket: %1 av %2").arg(checked).arg(total));
}

void OverviewWindow::setStartListHeld(bool held) {
  // Exactly one of the download row and the count is visible at a time.
  noList_->setVisible(!held);
  count_->setVisible(held);
  export_->setEnabled(held);
}

int OverviewWindow::currentTab() const { return tabs_->currentIndex(); }

QTableView* OverviewWindow::view(Tab tab) const { return views_[tab]; }

void OverviewWindow::updateTabTitles() {
  // Titles count every row of each model, not the rows left after filtering.
  tabs_->setTabText(Unchecked, QStringLiteral("Ikke sjekket (%1)").arg(models_[Unchecked]->rowCount()));
  tabs_->setTabText(Checked, QStringLiteral("Sjekket (%1)").arg(models_[Checked]->rowCount()));
}

}  // namespace ui
