// The main window's composition: every control of the check station, built from its design in
// pixels.
#include "ui/MainForm.h"

#include "ui/Colours.h"

#include <QApplication>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <utility>
#include <vector>

#include "formats/Cp1252.h"
#include "ui/Anchors.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Fonts.h"
#include "ui/Gauge.h"
#include "ui/GroupBox.h"
#include "ui/Image.h"
#include "ui/ImageButton.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"
#include "ui/Pictures.h"
#include "ui/RunnerScreenButton.h"
#include "ui/SpeedButton.h"
#include "ui/Text.h"

namespace ui {

namespace {

using formats::W;


QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

template <class T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

Panel* panel(QWidget* parent, const char* name, QRect bounds, const QColor& color, bool bevel = true) {
  auto* p = named(new Panel(parent, bevel), name);
  p->setGeometry(bounds);
  p->setColor(color);
  return p;
}

// A label that sizes itself to its text, placed at its design position.
Label* label(QWidget* parent, const char* name, QPoint at, std::string_view utf8, const QFont& font) {
  auto* l = named(new Label(parent), name);
  l->setFont(font);
  l->move(at);
  l->setCaption(W(utf8));
  return l;
}

// A label of fixed size.
Label* fixedLabel(QWidget* parent, const char* name, QRect bounds, std::string_view utf8, const QFont& font) {
  auto* l = named(new Label(parent), name);
  l->setAutoSize(false);
  l->setFont(font);
  l->setGeometry(bounds);
  l->setCaption(W(utf8));
  return l;
}

// The hint is kept on every control as the property "hint"; it becomes a tooltip only where the
// design shows hints.
void setHint(QWidget* widget, std::string_view utf8, bool shown) {
  const QString text = toQt(W(utf8));
  widget->setProperty("hint", text);
  if (shown) widget->setToolTip(text);
}

BannerButton* banner(QWidget* parent, const char* name, QRect bounds, std::string_view utf8, const QFont& font,
                     const QColor& color) {
  auto* b = named(new BannerButton(parent), name);
  b->setGeometry(bounds);
  b->setFont(font);
  b->setColor(color);
  b->setCaption(W(utf8));
  return b;
}

OnOffSwitch* toggle(QWidget* parent, const char* name, QRect bounds, bool off) {
  auto* s = named(new OnOffSwitch(parent), name);
  s->setFont(stationFont(9, true));
  s->setGeometry(bounds);
  s->setOff(off);
  return s;
}

Edit* edit(QWidget* parent, const char* name, QRect bounds, std::string_view utf8) {
  auto* e = named(new Edit(parent), name);
  e->setGeometry(bounds);
  e->setCaption(W(utf8));
  e->setCursorPosition(0);
  return e;
}

// Labels, images, small picture buttons and the gauge are drawn on their parent's own surface,
// so they lie beneath every panel, edit, button, combo box and switch of the same parent; among
// themselves they keep the order in which they were made.
bool drawnOnParent(const QObject* o) {
  return qobject_cast<const Label*>(o) != nullptr || qobject_cast<const Image*>(o) != nullptr ||
         qobject_cast<const SpeedButton*>(o) != nullptr || qobject_cast<const ImageButton*>(o) != nullptr ||
         qobject_cast<const Gauge*>(o) != nullptr;
}

void sinkDrawnOnParent(QWidget* parent) {
  std::vector<QWidget*> sink;
  std::vector<QWidget*> parents;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w == nullptr || w->isWindow()) continue;
    if (drawnOnParent(w)) sink.push_back(w);
    parents.push_back(w);
  }
  for (auto it = sink.rbegin(); it != sink.rend(); ++it) (*it)->lower();
  for (QWidget* child : parents) sinkDrawnOnParent(child);
}

}  // namespace

void MainForm::setupUi(QWidget* window) {
  window->setObjectName(QStringLiteral("fBrenuReridavuzuv"));
  window->setWindowTitle(toQt(W("Brenu Vavava brikkesjekk 2024")));
  window->setFont(stationFont(8));
  {
    QPalette p = window->palette();
    p.setColor(QPalette::Window, kMoneyGreen);
    window->setPalette(p);
    window->setAutoFillBackground(true);
  }
  window->resize(1008, 623);
  window->move(279, 122);

  const QFont regular = stationFont(8);
  const QFont bold = stationFont(8, true);
  const QFont bold10 = stationFont(10, true);
  const QFont bold12 = stationFont(12, true);
  const QFont bold32 = stationFont(32, true);

  // The countdown bar. Its design place lies beneath the two panels that fill the window, where it
  // would never be seen; it is given a thin strip at the foot of the owner panel instead (below).
  Gauge1 = named(new Gauge(window), "Gauge1");
  Gauge1->setMaxValue(10);
  Gauge1->setProgress(0);
  Gauge1->setGeometry(0, 608, 1008, 15);
  Gauge1->setVisible(false);

  // Left column.
  Panel1 = panel(window, "Panel1", QRect(0, 0, 273, 623), kMoneyGreen);
  setAnchors(Panel1, AnchorLeft | AnchorTop | AnchorBottom);

  GroupBox1 = named(new GroupBox(QStringLiteral("Oppsett"), Panel1), "GroupBox1");
  GroupBox1->setGeometry(1, 1, 271, 143);
  setAnchors(GroupBox1, AnchorLeft | AnchorTop | AnchorRight);
  Label12 = label(GroupBox1, "Label12", {166, 48}, "Batterispenning", bold);
  Label4 = label(GroupBox1, "Label4", {10, 48}, "Batteribytte", bold);
  Label13 = label(GroupBox1, "Label13", {175, 88}, "NB Tar lengre tid ", regular);
  Label3 = label(GroupBox1, "Label3", {6, 96}, "Lokalsjekk", bold);
  splokalhent = named(new SpeedButton(GroupBox1), "splokalhent");
  splokalhent->setGeometry(88, 112, 25, 25);
  splokalhent->setPicture(pictures::reload16());
  setHint(splokalhent, "Laster ned startlisten på nytt", false);
  SpeedButton1 = named(new SpeedButton(GroupBox1), "SpeedButton1");
  SpeedButton1->setGeometry(240, 16, 23, 22);
  SpeedButton1->setPicture(pictures::reload16());
  cbeventuid = named(new ComboBox(GroupBox1), "cbeventuid");
  cbeventuid->setGeometry(6, 16, 235, 22);
  cbeventuid->setFont(regular);
  cbeventuid->setItemHeight(14);
  cbeventuid->setCaption(W("Velg løp"));
  NLDOnOffSwitch1 = toggle(GroupBox1, "NLDOnOffSwitch1", QRect(180, 64, 78, 25), true);
  setHint(NLDOnOffSwitch1, "Sjekker batterispenning på brikker, og det virkelige nummeret på leiebrikker", true);
  onofflokal = toggle(GroupBox1, "onofflokal", QRect(4, 112, 78, 25), true);
  setHint(onofflokal, "Laster ned startlisten", true);

  NLDOnOffEmit = toggle(Panel1, "NLDOnOffEmit", QRect(6, 64, 78, 25), false);

  // Reader status strip.
  Panel2 = panel(Panel1, "Panel2", QRect(1, 581, 271, 41), kMoneyGreen);
  setAnchors(Panel2, AnchorLeft | AnchorBottom | AnchorRight);
  btkanal = banner(Panel2, "btkanal", QRect(224, 0, 49, 25), "250", bold, buttonFace());
  btkanal->setFlat(true);
  btkanal->setPlacedRight(true);
  setHint(btkanal, "Klikk for å bytte kanal (250-254)", true);
  pnUsbok = panel(Panel2, "pnUsbok", QRect(0, 0, 225, 41), buttonFace());
  pnUsbok->setVisible(false);
  usbniks = named(new ImageButton(pnUsbok), "usbniks");
  usbniks->setGeometry(15, 8, 24, 24);
  usbniks->setPicture(pictures::crossDisc24());
  lbusb = label(pnUsbok, "lbusb", {49, 12}, "USB", bold12);
  lbusb2 = label(pnUsbok, "lbusb2", {142, 12}, "-", bold12);
  usbok = named(new ImageButton(pnUsbok), "usbok");
  usbok->setGeometry(29, 16, 16, 16);
  usbok->setPicture(pictures::tick16());
  usbok->setVisible(false);
  LMDButton1 = banner(Panel2, "LMDButton1", QRect(0, -16, 177, 57), "Søk etter brikkeleser", bold, kMoneyGreen);
  LMDButton1->setGlyph(pictures::blueArrow16());
  LMDButton4 = banner(Panel2, "LMDButton4", QRect(224, 24, 47, 17), "", bold, buttonFace());
  LMDButton4->setFlat(true);
  LMDButton4->setPlacedRight(true);
  LMDButton4->setGlyph(pictures::database16());
  setHint(LMDButton4, "Klikk for å bytte kanal (250-254)", true);

  // Chip entry area.
  panbrikke = panel(Panel1, "panbrikke", QRect(1, 144, 271, 437), kMoneyGreen);
  setAnchors(panbrikke, AnchorAll);
  Label1 = label(panbrikke, "Label1", {16, 2}, "VAVAVA", bold);
  Label2 = fixedLabel(panbrikke, "Label2", QRect(8, 160, 237, 49),
                      "For leiebrikker må man slå på batterispenning test for å sjekke alderen", regular);
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblokal = label(panbrikke, "lblokal", {22, 224}, "Sjekker kun lokalt på nedlastede data", bold);
  lblokal->setVisible(false);
  blantall = label(panbrikke, "blantall", {22, 240}, "Ingen deltakere", bold);
  blantall->setVisible(false);
  Image1 = named(new Image(panbrikke), "Image1");
  Image1->setGeometry(80, 264, 105, 105);
  Image1->setPicture(pictures::loading220());
  Image1->setVisible(false);
  Edit1 = edit(panbrikke, "Edit1", QRect(8, 32, 249, 59), "0");
  Edit1->setFont(bold32);
  Button1 = named(new QPushButton(QStringLiteral("Manuell sjekk"), panbrikke), "Button1");
  Button1->setGeometry(8, 95, 249, 25);
  Button1->setFont(regular);
  // Enter presses the button while it has the focus, as Space does.
  Button1->setAutoDefault(true);
  // The registration outbox at a glance; shown only while something is in it.
  btutboks = banner(panbrikke, "btutboks", QRect(8, 408, 255, 26), "", bold, kYellow);
  btutboks->setVisible(false);

  // Hidden value holders and the highest-approved-number button.
  Edit2 = edit(window, "Edit2", QRect(72, 144, 130, 22), "4053005");
  Edit2->setVisible(false);
  LMDButton2 = banner(window, "LMDButton2", QRect(928, 0, 33, 25), "", regular, buttonFace());
  LMDButton2->setGlyph(pictures::handList16());
  setAnchors(LMDButton2, AnchorTop | AnchorRight);
  edArruid = edit(window, "edArruid", QRect(136, 144, 130, 22), "");
  edArruid->setVisible(false);

  // Result area.
  pansjekk = panel(window, "pansjekk", QRect(273, 0, 735, 623), kMoneyGreen);
  setAnchors(pansjekk, AnchorAll);
  pansjekktopp = panel(pansjekk, "pansjekktopp", QRect(1, 1, 733, 24), kMoneyGreen);
  setAnchors(pansjekktopp, AnchorLeft | AnchorTop | AnchorRight);
  Label10 = named(new Label(pansjekktopp), "Label10");
  Label10->setAutoSize(false);
  Label10->setFont(bold);
  Label10->setWordWrap(true);
  Label10->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label10->setCaption(W("Tast brikkenr eller legg brikken på USB leseren"));
  Label10->setGeometry(1, 1, 731, Label10->fontMetrics().height());
  setAnchors(Label10, AnchorLeft | AnchorTop | AnchorRight);

  // Age strip: five banners in one place; the later covers the earlier. Three of them have no
  // visible area in the design; they take the place of the other two, as the check flow shows
  // and hides them in the same way.
  panbatt = panel(pansjekk, "panbatt", QRect(1, 25, 733, 72), kMoneyGreen, false);
  setAnchors(panbatt, AnchorLeft | AnchorTop | AnchorRight);
  const QRect stripPlace(0, 1, panbatt->width(), 72);
  btBrikken_er_for_gammel =
      banner(panbatt, "btBrikken_er_for_gammel", QRect(0, 1, 736, 72), "For gammel brikke", bold10, kLightRed);
  btBrikken_er_for_gammel->setGlyph(pictures::noEntry24());
  bt_sjekkerbatteribytte =
      banner(panbatt, "bt_sjekkerbatteribytte", stripPlace, "Sjekker batteribytte...", bold10, kYellow);
  bt_sjekkerbatteribytte->setGlyph(pictures::hourglass32x16(), 2);
  btBatteri_er_bytett = banner(panbatt, "btBatteri_er_bytett", QRect(0, 1, 736, 72), "Batteri er byttet", bold10, kGreen);
  btBatteri_er_bytett->setGlyph(pictures::tick24());
  bt_brikke_alder_ok = banner(panbatt, "bt_brikke_alder_ok", stripPlace, "Brikken er under 5 år", bold10, kGreen);
  bt_brikke_alder_ok->setGlyph(pictures::tick24());
  bt_batteri_er_ikke_byttet =
      banner(panbatt, "bt_batteri_er_ikke_byttet", stripPlace, "Ikke byttet batteri", bold10, kLightRed);
  bt_batteri_er_ikke_byttet->setGlyph(pictures::noEntry24());
  for (BannerButton* b : {btBrikken_er_for_gammel, bt_sjekkerbatteribytte, btBatteri_er_bytett, bt_brikke_alder_ok,
                          bt_batteri_er_ikke_byttet}) {
    b->setFlat(true);
    b->setVisible(false);
    setAnchors(b, AnchorLeft | AnchorTop | AnchorRight);
  }

  // Owner panel.
  pnEier = panel(pansjekk, "pnEier", QRect(1, 97, 733, 399), kYellow);
  pnEier->setVisible(false);
  setAnchors(pnEier, AnchorAll);
  lbStartnr = label(pnEier, "lbStartnr", {11, 36}, "Eier", bold32);
  lbfornavn = label(pnEier, "lbfornavn", {10, 92}, "Eier", bold32);
  lbetternavn = label(pnEier, "lbetternavn", {10, 156}, "Eier", bold32);
  Lbst = label(pnEier, "Lbst", {10, 8}, "Startnr:", bold10);
  lbukjent = label(pnEier, "lbukjent", {16, 280}, "Angi startnr", bold);
  lbukjent->setVisible(false);
  lbklubbnavn = label(pnEier, "lbklubbnavn", {10, 212}, "-", bold32);
  btukjent = banner(pnEier, "btukjent", QRect(16, 368, 249, 25), "&Registrer ukjent brikke på ny deltaker", regular,
                    buttonFace());
  edukjent = edit(pnEier, "edukjent", QRect(16, 304, 249, 59), "");
  edukjent->setFont(bold32);
  edukjent->setVisible(false);

  // Verdict strip: the two verdict panels on top of each other, the two voltage banners below.
  pansjekkbunn = panel(pansjekk, "pansjekkbunn", QRect(1, 496, 733, 126), kMoneyGreen, false);
  setAnchors(pansjekkbunn, AnchorLeft | AnchorBottom | AnchorRight);
  pnOk = panel(pansjekkbunn, "pnOk", QRect(0, 0, 736, 62), kGreen);
  pnOk->setVisible(false);
  setAnchors(pnOk, AnchorLeft | AnchorTop | AnchorRight);
  Label6 = label(pnOk, "Label6", {49, 12}, "-", bold12);
  lbLbrikkenerok = label(pnOk, "lbLbrikkenerok", {67, 12}, "Gyldig brikke", bold12);
  lbLbrikkenerok->setAlignment(Qt::AlignCenter);
  pnUgyldig = panel(pansjekkbunn, "pnUgyldig", QRect(0, 0, 736, 62), kRed);
  pnUgyldig->setVisible(false);
  setAnchors(pnUgyldig, AnchorAll);
  Label9 = fixedLabel(pnUgyldig, "Label9", QRect(27, 12, 143, 20), "Ikke Gyldig brikke", bold12);
  Label9->setAlignment(Qt::AlignCenter);
  setAnchors(Label9, AnchorAll);
  btBatteri_er_ok = banner(pansjekkbunn, "btBatteri_er_ok", QRect(0, 62, 737, 67), "Batterispenning Ok", bold10, kGreen);
  btBatteri_er_ok->setGlyph(pictures::tick24());
  btBatteri_er_Ikke_ok =
      banner(pansjekkbunn, "btBatteri_er_Ikke_ok", QRect(0, 62, 736, 67), "For lav spenning", bold10, kLightRed);
  btBatteri_er_Ikke_ok->setGlyph(pictures::noEntry24());
  for (BannerButton* b : {btBatteri_er_ok, btBatteri_er_Ikke_ok}) {
    b->setFlat(true);
    b->setVisible(false);
    setAnchors(b, AnchorLeft | AnchorTop | AnchorRight);
  }

  sinkDrawnOnParent(window);

  // What assistive technology reads: buttons and banners say their caption by themselves; each
  // switch says the heading above it, each field the label over it or its hint, and the buttons
  // without a caption what they do.
  const std::pair<QWidget*, const char*> names[] = {
      {NLDOnOffEmit, "Batteribytte"},
      {NLDOnOffSwitch1, "Batterispenning"},
      {onofflokal, "Lokalsjekk"},
      {cbeventuid, "Velg løp"},
      {Edit1, "VAVAVA"},
      {edukjent, "Angi startnr"},
      {Edit2, "Angi høyeste godkjente nr"},
      {edArruid, "Valgt arrangement"},
      {LMDButton1, "Søk etter brikkeleser"},  // its caption goes once the reader has answered
      {LMDButton2, "Angi høyeste godkjente nr"},
      {LMDButton4, "Angi kode"},
      {splokalhent, "Laster ned startlisten på nytt"},
      {SpeedButton1, "Hent arrangementene på nytt"},
      {usbniks, "Ingen brikkeleser"},
      {usbok, "Brikkeleser funnet"},
      {Gauge1, "Nedtelling"},
      {btutboks, "Utboks"},  // its caption is empty until something is in the outbox
  };
  for (const auto& [widget, name] : names) widget->setAccessibleName(QString::fromUtf8(name));
  Edit1->setAccessibleDescription(Label10->text());

  // The countdown bar's visible place: a thin strip along the foot of the owner area, just above
  // the verdict strip and just below the registration button, stretching with the result area.
  Gauge1->setParent(pansjekk);
  Gauge1->setGeometry(1, 490, 733, 6);
  Gauge1->setVisible(false);
  Gauge1->raise();
  setAnchors(Gauge1, AnchorLeft | AnchorRight | AnchorBottom);

  // The highest-approved-number button would lie beneath the result area; it is raised above it
  // so that the operator can reach it in the window's top-right corner.
  LMDButton2->raise();
  btLoper = makeRunnerScreenButton(window);

  // The start overview's count, bar and button, right under the loading picture. Hidden until an
  // event is chosen (the button) and its start list is held (the count and the bar). The button
  // takes no focus, so a click on it never moves the focus out of the chip number field.
  lbsjekket = label(panbrikke, "lbsjekket", {8, 374}, "Sjekket: 0 av 0", bold);
  lbsjekket->setVisible(false);
  pbsjekket = named(new QProgressBar(panbrikke), "pbsjekket");
  pbsjekket->setGeometry(8, 394, 176, 6);
  pbsjekket->setTextVisible(false);
  pbsjekket->setRange(0, 1);
  pbsjekket->setValue(0);
  pbsjekket->setStyleSheet(QStringLiteral(
      "QProgressBar { border: 1px solid #808080; background: white; }"
      "QProgressBar::chunk { background: #008000; }"));
  pbsjekket->setVisible(false);
  btoversikt = named(new QPushButton(QStringLiteral("Oversikt"), panbrikke), "btoversikt");
  btoversikt->setGeometry(192, 374, 71, 25);
  btoversikt->setFont(regular);
  btoversikt->setFocusPolicy(Qt::NoFocus);
  btoversikt->setToolTip(QStringLiteral("Hvem er sjekket, og hvem er ikke"));
  btoversikt->setVisible(false);

  // Tab order: settings group, battery replacement switch, reader status strip, chip entry area,
  // the window's own controls, then the result area.
  const std::vector<QWidget*> tabOrder = {
      cbeventuid, NLDOnOffSwitch1, onofflokal, NLDOnOffEmit, LMDButton1, btkanal, LMDButton4, Edit1, Button1,
      Edit2, LMDButton2, edArruid, btBrikken_er_for_gammel, bt_sjekkerbatteribytte, btBatteri_er_bytett,
      bt_brikke_alder_ok, bt_batteri_er_ikke_byttet, btukjent, edukjent, btBatteri_er_ok, btBatteri_er_Ikke_ok};
  for (std::size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

}  // namespace ui
