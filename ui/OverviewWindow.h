// OverviewWindow: the start overview "Oversikt – <event>", who has been checked and who has not.
//
// Object names, for tests: "OverviewWindow"; "lbTelling" (the count), "filter", "tabs",
// "ikkeSjekketView", "sjekketView", "lbIngenStartliste", "btHentStartliste", "btEksporter",
// "lbFooter".
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ui {

class OverviewFilter;
class OverviewModel;

class OverviewWindow : public QWidget {
  Q_OBJECT

 public:
  enum Tab { Unchecked = 0, Checked = 1 };

  // A top-level window of its own beside `owner` (closed with it), not modal. The models are the
  // caller's and must outlive the window.
  OverviewWindow(OverviewModel* unchecked, OverviewModel* checked, QWidget* owner);

  void setEventName(const QString& name);
  // The count above the tabs; the tabs' titles count their own rows.
  void setCount(std::size_t checked, std::size_t total);
  // Without a start list of the event the lists are empty, and the window offers a download.
  void setStartListHeld(bool held);

  int currentTab() const;
  QTableView* view(Tab tab) const;

 signals:
  void fetchStartListClicked();
  void exportClicked(int tab);

 private:
  void updateTabTitles();

  OverviewModel* models_[2];
  OverviewFilter* filters_[2];
  QTableView* views_[2];
  QLabel* count_;
  QLineEdit* filter_;
  QTabWidget* tabs_;
  QWidget* noList_;
  QPushButton* export_;
};

}  // namespace ui
