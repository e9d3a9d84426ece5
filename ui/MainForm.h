// The main window's composition: every control of the check station, built from data in pixels.
#pragma once

class QWidget;
class QGroupBox;
class QPushButton;
class QProgressBar;

namespace ui {

class Panel;
class Label;
class Edit;
class ComboBox;
class BannerButton;
class SpeedButton;
class ImageButton;
class OnOffSwitch;
class Image;
class Gauge;

// Owns nothing itself: every control is parented to the window passed to setupUi, so Qt frees them
// with it. The pointers are the controls' design names, which are also their objectName.
struct MainForm {
  // Builds every control on `window` (caption, size, position, background, fonts, stacking,
  // tab order, starting visibility). Does not show the window.
  void setupUi(QWidget* window);

  // Countdown bar.
  Gauge* Gauge1 = nullptr;

  // Left column.
  Panel* Panel1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  Label* Label12 = nullptr;
  Label* Label4 = nullptr;
  Label* Label13 = nullptr;
  Label* Label3 = nullptr;
  SpeedButton* splokalhent = nullptr;
  SpeedButton* SpeedButton1 = nullptr;
  ComboBox* cbeventuid = nullptr;
  OnOffSwitch* NLDOnOffSwitch1 = nullptr;
  OnOffSwitch* onofflokal = nullptr;
  OnOffSwitch* NLDOnOffEmit = nullptr;

  // Reader status strip.
  Panel* Panel2 = nullptr;
  BannerButton* btkanal = nullptr;
  Panel* pnUsbok = nullptr;
  ImageButton* usbniks = nullptr;
  Label* lbusb = nullptr;
  Label* lbusb2 = nullptr;
  ImageButton* usbok = nullptr;
  BannerButton* LMDButton1 = nullptr;
  BannerButton* LMDButton4 = nullptr;

  // Chip entry area.
  Panel* panbrikke = nullptr;
  Label* Label1 = nullptr;
  Label* Label2 = nullptr;
  Label* lblokal = nullptr;
  Label* blantall = nullptr;
  Image* Image1 = nullptr;
  Edit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  BannerButton* btutboks = nullptr;  // the registration outbox indicator

  // Hidden value holders and the highest-approved-number button.
  Edit* Edit2 = nullptr;
  BannerButton* LMDButton2 = nullptr;
  Edit* edArruid = nullptr;

  // Opens and closes the runner screen.
  BannerButton* btLoper = nullptr;

  // Result area.
  Panel* pansjekk = nullptr;
  Panel* pansjekktopp = nullptr;
  Label* Label10 = nullptr;
  Panel* panbatt = nullptr;
  BannerButton* btBrikken_er_for_gammel = nullptr;
  BannerButton* bt_sjekkerbatteribytte = nullptr;
  BannerButton* btBatteri_er_bytett = nullptr;
  BannerButton* bt_brikke_alder_ok = nullptr;
  BannerButton* bt_batteri_er_ikke_byttet = nullptr;

  Panel* pnEier = nullptr;
  Label* lbStartnr = nullptr;
  Label* lbfornavn = nullptr;
  Label* lbetternavn = nullptr;
  Label* Lbst = nullptr;
  Label* lbukjent = nullptr;
  Label* lbklubbnavn = nullptr;
  BannerButton* btukjent = nullptr;
  Edit* edukjent = nullptr;

  Panel* pansjekkbunn = nullptr;
  Panel* pnOk = nullptr;
  Label* Label6 = nullptr;
  Label* lbLbrikkenerok = nullptr;
  Panel* pnUgyldig = nullptr;
  Label* Label9 = nullptr;
  BannerButton* btBatteri_er_ok = nullptr;
  BannerButton* btBatteri_er_Ikke_ok = nullptr;

  // The start overview in the chip entry area: how many of the start list have been checked, a
  // thin bar of the same, and the button that opens the overview window.
  Label* lbsjekket = nullptr;
  QProgressBar* pbsjekket = nullptr;
  QPushButton* btoversikt = nullptr;
};

}  // namespace ui
