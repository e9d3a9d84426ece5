// Tfinnlogging: the service login form, asking for the user name and password of the event
// service before the start list download.
//
// Object names, for tests: the dialog "finnlogging"; "Label1"; the edits "LabeledEdit1" and
// "LabeledEdit2" with their labels "LabeledEdit1Label" and "LabeledEdit2Label"; the buttons
// "LMDButton1" ("Ok") and "LMDButton2" ("Avbryt").
#pragma once

#include <QDialog>
#include <string>

class QLabel;

namespace ui {

class BannerButton;
class Edit;

class Tfinnlogging : public QDialog {
  Q_OBJECT

 public:
  // The form writes the typed credentials into `brukernavn` and `passord` on "Ok" only.
  Tfinnlogging(std::string& brukernavn, std::string& passord, QWidget* parent = nullptr);

  // "Ok": stores both fields as typed (empty or not) and closes the form.
  void LMDButton1Click();
  // "Avbryt": closes without storing; the close box does the same.
  void LMDButton2Click();

  QLabel* Label1 = nullptr;
  Edit* LabeledEdit1 = nullptr;
  Edit* LabeledEdit2 = nullptr;
  BannerButton* LMDButton1 = nullptr;
  BannerButton* LMDButton2 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::string& brukernavn_;
  std::string& passord_;
};

}  // namespace ui
