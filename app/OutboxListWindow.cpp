// The outbox list: a table of the outbox's entries and its two buttons.
#include "app/OutboxListWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/OutboxTableModel.h"
#include "ui/MessageBox.h"
#include "ui/Text.h"

namespace app {

// A separate top-level window that still has a parent; the model, table and buttons are children
// and are freed with it.
OutboxListWindow::OutboxListWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("OutboxList"));
  setWindowTitle(QStringLiteral("Utboks – ") + ui::toQt(ui::applicationTitle()));
  resize(760, 300);
  model_ = new OutboxTableModel(this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("tbUtboks"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  sendNow_ = new QPushButton(QStringLiteral("Send nå"), this);
  sendNow_->setObjectName(QStringLiteral("btSendNa"));
  remove_ = new QPushButton(QStringLiteral("Fjern"), this);
  remove_->setObjectName(QStringLiteral("btFjern"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(sendNow_);
  buttons->addWidget(remove_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(buttons);

  // Passes chosen() even when it is empty, since the button is enabled whenever rows exist, so the
  // handler must accept nullopt.
  connect(sendNow_, &QPushButton::clicked, this, [this] {
    if (onSendNow) onSendNow(chosen());
  });
  connect(remove_, &QPushButton::clicked, this, [this] {
    const std::optional<OutboxEntry> entry = chosen();
    if (entry && onRemove) onRemove(*entry);
  });
  // Asked after setModel, because setModel gives the table a new selection model.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateButtons(); });
  updateButtons();
}

// Matches by id; when the chosen entry has left the list, no row is chosen again by this loop.
void OutboxListWindow::setEntries(std::vector<OutboxEntry> entries) {
  // The same entry stays chosen across a refresh, so a result arriving does not move the choice.
  const std::optional<OutboxEntry> before = chosen();
  model_->setEntries(std::move(entries));
  table_->resizeColumnsToContents();
  if (before) {
    for (int row = 0; row < model_->rowCount(); ++row) {
      if (model_->entryAt(row)->id == before->id) choose(row);
    }
  }
  updateButtons();
}

// Returns a copy of the first selected row's entry, or nothing when no row is selected or the row
// has no entry.
std::optional<OutboxEntry> OutboxListWindow::chosen() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  const OutboxEntry* entry = model_->entryAt(rows.front().row());
  return entry ? std::optional<OutboxEntry>(*entry) : std::nullopt;
}

void OutboxListWindow::choose(int row) {
  table_->selectRow(row);
  updateButtons();
}

void OutboxListWindow::updateButtons() {
  const std::optional<OutboxEntry> entry = chosen();
  // Only a failed or uncertain entry is the operator's to remove; a waiting one is on its way.
  remove_->setEnabled(entry && entry->state != OutboxState::Waiting);
  // Depends only on whether the list has rows, not on the selection.
  sendNow_->setEnabled(model_->rowCount() > 0);
}

}  // namespace app
