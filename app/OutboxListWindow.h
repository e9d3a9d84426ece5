// OutboxListWindow: the outbox list, a window of its own beside the main window.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/OutboxStore.h"

class QPushButton;
class QTableView;

namespace app {

class OutboxTableModel;

// Lists every entry (time, event, chip, start number, state, last cause), oldest first.
// "Send nå" tries the outbox at once (a failed or uncertain entry chosen in the list is put back
// to waiting first); "Fjern" removes the chosen failed or uncertain entry. What the buttons do is
// the main window's: they only call back.
//
// Object names, for tests: "OutboxList", its table "tbUtboks", buttons "btSendNa" and "btFjern".
class OutboxListWindow : public QWidget {
 public:
  explicit OutboxListWindow(QWidget* parent = nullptr);

  void setEntries(std::vector<OutboxEntry> entries);
  // The entry chosen in the list, if any.
  std::optional<OutboxEntry> chosen() const;
  void choose(int row);

  std::function<void(std::optional<OutboxEntry> chosen)> onSendNow;
  std::function<void(const OutboxEntry& chosen)> onRemove;

 private:
  void updateButtons();

  OutboxTableModel* model_;
  QTableView* table_;
  QPushButton* sendNow_;
  QPushButton* remove_;
};

}  // namespace app
