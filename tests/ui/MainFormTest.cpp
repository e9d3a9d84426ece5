// The main window's composition: every control's kind, parent, place, text, font, colour and
// starting visibility; tab order; stacking; behaviour on resize; screenshots.
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

#include "formats/Cp1252.h"
#include "support/Screenshot.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Gauge.h"
#include "ui/Image.h"
#include "ui/ImageButton.h"
#include "ui/Label.h"
#include "ui/MainForm.h"
#include "ui/OnOffSwitch.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"
#include "ui/Text.h"

namespace {

using formats::W;

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    form.setupUi(window.get());
  }

  void showWindow() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  QWidget* child(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }

  std::unique_ptr<QWidget> window;
  ui::MainForm form;
};

// The caption of a control of any of the station's kinds, as Windows-1252.
std::string captionOf(QWidget* w) {
  if (auto* l = qobject_cast<ui::Label*>(w)) return l->caption();
  if (auto* e = qobject_cast<ui::Edit*>(w)) return e->caption();
  if (auto* c = qobject_cast<ui::ComboBox*>(w)) return c->caption();
  if (auto* b = qobject_cast<ui::BannerButton*>(w)) return b->caption();
  if (auto* s = qobject_cast<ui::OnOffSwitch*>(w)) return ui::fromQt(s->text());
  if (auto* p = qobject_cast<QPushButton*>(w)) return ui::fromQt(p->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return ui::fromQt(g->title());
  return {};
}

QColor colourOf(QWidget* w) {
  if (auto* p = qobject_cast<ui::Panel*>(w)) return p->color();
  if (auto* b = qobject_cast<ui::BannerButton*>(w)) return b->color();
  return {};
}

struct Row {
  const char* name;
  const char* kind;    // class name
  const char* parent;  // objectName of the parent widget
  QRect bounds;        // for labels sizing themselves only the position counts (width/height -1)
  bool shown;          // not hidden at start (within a parent that may be hidden)
  const char* text;    // UTF-8; nullptr when the control has no text to check
  int fontPixels;      // 0: not checked
  bool bold;
  QColor colour;       // invalid: not checked
};

const QColor kMoneyGreen(0xC0, 0xDC, 0xC0), kGreen(0x00, 0x80, 0x00), kRed(0xFF, 0x00, 0x00),
    kLightRed(0xFF, 0x80, 0x80), kYellow(0xFF, 0xFF, 0x00);
const QColor kAny;
constexpr int kAuto = -1;

// Every control of the window, in the order of the design's tables.
const Row kRows[] = {
    {"Panel1", "ui::Panel", "fBrenuReridavuzuv", {0, 0, 273, 623}, true, nullptr, 0, false, kMoneyGreen},
    {"GroupBox1", "ui::GroupBox", "Panel1", {1, 1, 271, 143}, true, "Oppsett", 0, false, kAny},
    {"Label12", "ui::Label", "GroupBox1", {166, 48, kAuto, kAuto}, true, "Batterispenning", 11, true, kAny},
    {"Label4", "ui::Label", "GroupBox1", {10, 48, kAuto, kAuto}, true, "Batteribytte", 11, true, kAny},
    {"Label13", "ui::Label", "GroupBox1", {175, 88, kAuto, kAuto}, true, "NB Tar lengre tid ", 11, false, kAny},
    {"Label3", "ui::Label", "GroupBox1", {6, 96, kAuto, kAuto}, true, "Lokalsjekk", 11, true, kAny},
    {"splokalhent", "ui::SpeedButton", "GroupBox1", {88, 112, 25, 25}, true, nullptr, 0, false, kAny},
    {"SpeedButton1", "ui::SpeedButton", "GroupBox1", {240, 16, 23, 22}, true, nullptr, 0, false, kAny},
    {"cbeventuid", "ui::ComboBox", "GroupBox1", {6, 16, 235, 22}, true, "Velg løp", 11, false, kAny},
    {"NLDOnOffSwitch1", "ui::OnOffSwitch", "GroupBox1", {180, 64, 78, 25}, true, "Nei", 12, true, kAny},
    {"onofflokal", "ui::OnOffSwitch", "GroupBox1", {4, 112, 78, 25}, true, "Nei", 12, true, kAny},
    {"NLDOnOffEmit", "ui::OnOffSwitch", "Panel1", {6, 64, 78, 25}, true, "Ja", 12, true, kAny},
    {"Panel2", "ui::Panel", "Panel1", {1, 581, 271, 41}, true, nullptr, 0, false, kMoneyGreen},
    {"btkanal", "ui::BannerButton", "Panel2", {224, 0, 49, 25}, true, "250", 11, true, kAny},
    {"pnUsbok", "ui::Panel", "Panel2", {0, 0, 225, 41}, false, nullptr, 0, false, kAny},
    {"usbniks", "ui::ImageButton", "pnUsbok", {15, 8, 24, 24}, true, nullptr, 0, false, kAny},
    {"lbusb", "ui::Label", "pnUsbok", {49, 12, kAuto, kAuto}, true, "USB", 16, true, kAny},
    {"lbusb2", "ui::Label", "pnUsbok", {142, 12, kAuto, kAuto}, true, "-", 16, true, kAny},
    {"usbok", "ui::ImageButton", "pnUsbok", {29, 16, 16, 16}, false, nullptr, 0, false, kAny},
    {"LMDButton1", "ui::BannerButton", "Panel2", {0, -16, 177, 57}, true, "Søk etter brikkeleser", 11, true, kMoneyGreen},
    {"LMDButton4", "ui::BannerButton", "Panel2", {224, 24, 47, 17}, true, "", 11, true, kAny},
    {"panbrikke", "ui::Panel", "Panel1", {1, 144, 271, 437}, true, nullptr, 0, false, kMoneyGreen},
    {"Label1", "ui::Label", "panbrikke", {16, 2, kAuto, kAuto}, true, "VAVAVA", 11, true, kAny},
    {"Label2", "ui::Label", "panbrikke", {8, 160, 237, 49}, true,
     "For leiebrikker må man slå på batterispenning test for å sjekke alderen", 11, false, kAny},
    {"lblokal", "ui::Label", "panbrikke", {22, 224, kAuto, kAuto}, false, "Sjekker kun lokalt på nedlastede data", 11, true, kAny},
    {"blantall", "ui::Label", "panbrikke", {22, 240, kAuto, kAuto}, false, "Ingen deltakere", 11, true, kAny},
    {"Image1", "ui::Image", "panbrikke", {80, 264, 105, 105}, false, nullptr, 0, false, kAny},
    {"Edit1", "ui::Edit", "panbrikke", {8, 32, 249, 59}, true, "0", 43, true, kAny},
    {"Button1", "QPushButton", "panbrikke", {8, 95, 249, 25}, true, "Manuell sjekk", 11, false, kAny},
    {"Edit2", "ui::Edit", "fBrenuReridavuzuv", {72, 144, 130, 22}, false, "4053005", 11, false, kAny},
    {"LMDButton2", "ui::BannerButton", "fBrenuReridavuzuv", {928, 0, 33, 25}, true, "", 0, false, kAny},
    {"edArruid", "ui::Edit", "fBrenuReridavuzuv", {136, 144, 130, 22}, false, "", 11, false, kAny},
    {"pansjekk", "ui::Panel", "fBrenuReridavuzuv", {273, 0, 735, 623}, true, nullptr, 0, false, kMoneyGreen},
    {"pansjekktopp", "ui::Panel", "pansjekk", {1, 1, 733, 24}, true, nullptr, 0, false, kMoneyGreen},
    {"Label10", "ui::Label", "pansjekktopp", {1, 1, 731, kAuto}, true, "Tast brikkenr eller legg brikken på USB leseren", 11, true, kAny},
    {"panbatt", "ui::Panel", "pansjekk", {1, 25, 733, 72}, true, nullptr, 0, false, kMoneyGreen},
    {"btBrikken_er_for_gammel", "ui::BannerButton", "panbatt", {0, 1, 736, 72}, false, "For gammel brikke", 13, true, kLightRed},
    {"bt_sjekkerbatteribytte", "ui::BannerButton", "panbatt", {0, 1, 733, 72}, false, "Sjekker batteribytte...", 13, true, kYellow},
    {"btBatteri_er_bytett", "ui::BannerButton", "panbatt", {0, 1, 736, 72}, false, "Batteri er byttet", 13, true, kGreen},
    {"bt_brikke_alder_ok", "ui::BannerButton", "panbatt", {0, 1, 733, 72}, false, "Brikken er under 5 år", 13, true, kGreen},
    {"bt_batteri_er_ikke_byttet", "ui::BannerButton", "panbatt", {0, 1, 733, 72}, false, "Ikke byttet batteri", 13, true, kLightRed},
    {"pnEier", "ui::Panel", "pansjekk", {1, 97, 733, 399}, false, nullptr, 0, false, kYellow},
    {"lbStartnr", "ui::Label", "pnEier", {11, 36, kAuto, kAuto}, true, "Eier", 43, true, kAny},
    {"lbfornavn", "ui::Label", "pnEier", {10, 92, kAuto, kAuto}, true, "Eier", 43, true, kAny},
    {"lbetternavn", "ui::Label", "pnEier", {10, 156, kAuto, kAuto}, true, "Eier", 43, true, kAny},
    {"Lbst", "ui::Label", "pnEier", {10, 8, kAuto, kAuto}, true, "Startnr:", 13, true, kAny},
    {"lbukjent", "ui::Label", "pnEier", {16, 280, kAuto, kAuto}, false, "Angi startnr", 11, true, kAny},
    {"lbklubbnavn", "ui::Label", "pnEier", {10, 212, kAuto, kAuto}, true, "-", 43, true, kAny},
    {"btukjent", "ui::BannerButton", "pnEier", {16, 368, 249, 25}, true, "&Registrer ukjent brikke på ny deltaker", 11, false, kAny},
    {"edukjent", "ui::Edit", "pnEier", {16, 304, 249, 59}, false, "", 43, true, kAny},
    {"pansjekkbunn", "ui::Panel", "pansjekk", {1, 496, 733, 126}, true, nullptr, 0, false, kMoneyGreen},
    {"pnOk", "ui::Panel", "pansjekkbunn", {0, 0, 736, 62}, false, nullptr, 0, false, kGreen},
    {"Label6", "ui::Label", "pnOk", {49, 12, kAuto, kAuto}, true, "-", 16, true, kAny},
    {"lbLbrikkenerok", "ui::Label", "pnOk", {67, 12, kAuto, kAuto}, true, "Gyldig brikke", 16, true, kAny},
    {"pnUgyldig", "ui::Panel", "pansjekkbunn", {0, 0, 736, 62}, false, nullptr, 0, false, kRed},
    {"Label9", "ui::Label", "pnUgyldig", {27, 12, 143, 20}, true, "Ikke Gyldig brikke", 16, true, kAny},
    {"btBatteri_er_ok", "ui::BannerButton", "pansjekkbunn", {0, 62, 737, 67}, false, "Batterispenning Ok", 13, true, kGreen},
    {"btBatteri_er_Ikke_ok", "ui::BannerButton", "pansjekkbunn", {0, 62, 736, 67}, false, "For lav spenning", 13, true, kLightRed},
    // The countdown bar's visible place, chosen to cover no verdict.
    {"Gauge1", "ui::Gauge", "pansjekk", {1, 490, 733, 6}, false, nullptr, 0, false, kAny},
};

TEST_F(MainFormTest, WindowHasItsCaptionSizePlaceAndBackground) {
  EXPECT_EQ(window->objectName(), "fBrenuReridavuzuv");
  EXPECT_EQ(ui::fromQt(window->windowTitle()), "Brenu Vavava brikkesjekk 2024");
  EXPECT_EQ(window->size(), QSize(1008, 623));
  EXPECT_EQ(window->pos(), QPoint(279, 122));
  EXPECT_EQ(window->palette().color(QPalette::Window), kMoneyGreen);
  EXPECT_TRUE(window->autoFillBackground());
  EXPECT_EQ(window->font().family(), "Liberation Sans");
  EXPECT_EQ(window->font().pixelSize(), 11);
}

TEST_F(MainFormTest, EveryControlMatchesItsDesignRow) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    QWidget* w = child(row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->metaObject()->className(), row.kind);
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName().toStdString(), row.parent);
    EXPECT_EQ(w->pos(), row.bounds.topLeft());
    if (row.bounds.width() != kAuto) {
      EXPECT_EQ(w->width(), row.bounds.width());
    }
    if (row.bounds.height() != kAuto) {
      EXPECT_EQ(w->height(), row.bounds.height());
    }
    EXPECT_EQ(!w->isHidden(), row.shown);
    if (row.text != nullptr) {
      EXPECT_EQ(captionOf(w), W(row.text));
    }
    if (row.fontPixels != 0) {
      EXPECT_EQ(w->font().pixelSize(), row.fontPixels);
      EXPECT_EQ(w->font().bold(), row.bold);
      EXPECT_EQ(w->font().family(), "Liberation Sans");
      // The font really drawn: Liberation Sans is installed and matched, at the pixel size asked.
      const QFontInfo drawn(w->font());
      EXPECT_EQ(drawn.family(), "Liberation Sans");
      EXPECT_EQ(drawn.pixelSize(), row.fontPixels);
      EXPECT_EQ(drawn.bold(), row.bold);
    }
    if (row.colour.isValid()) {
      EXPECT_EQ(colourOf(w), row.colour);
    }
  }
}

TEST_F(MainFormTest, FormPointersAreTheNamedControls) {
  // The logic reaches controls through the form's members; each must be the control of its name.
  const std::pair<QWidget*, const char*> members[] = {
      {form.Gauge1, "Gauge1"}, {form.Panel1, "Panel1"}, {form.GroupBox1, "GroupBox1"}, {form.cbeventuid, "cbeventuid"},
      {form.NLDOnOffSwitch1, "NLDOnOffSwitch1"}, {form.onofflokal, "onofflokal"}, {form.NLDOnOffEmit, "NLDOnOffEmit"},
      {form.btkanal, "btkanal"}, {form.pnUsbok, "pnUsbok"}, {form.usbniks, "usbniks"}, {form.lbusb, "lbusb"},
      {form.lbusb2, "lbusb2"}, {form.usbok, "usbok"}, {form.LMDButton1, "LMDButton1"}, {form.LMDButton4, "LMDButton4"},
      {form.Edit1, "Edit1"}, {form.Button1, "Button1"}, {form.Edit2, "Edit2"}, {form.LMDButton2, "LMDButton2"},
      {form.edArruid, "edArruid"}, {form.pnEier, "pnEier"}, {form.lbStartnr, "lbStartnr"}, {form.btukjent, "btukjent"},
      {form.edukjent, "edukjent"}, {form.pnOk, "pnOk"}, {form.lbLbrikkenerok, "lbLbrikkenerok"},
      {form.pnUgyldig, "pnUgyldig"}, {form.btBatteri_er_ok, "btBatteri_er_ok"},
      {form.btBatteri_er_Ikke_ok, "btBatteri_er_Ikke_ok"}, {form.bt_batteri_er_ikke_byttet, "bt_batteri_er_ikke_byttet"},
      {form.Image1, "Image1"}, {form.blantall, "blantall"}, {form.lblokal, "lblokal"}, {form.splokalhent, "splokalhent"},
      {form.SpeedButton1, "SpeedButton1"}, {form.Label10, "Label10"}, {form.Label9, "Label9"}};
  for (const auto& [widget, name] : members) {
    SCOPED_TRACE(name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget, child(name));
  }
}

TEST_F(MainFormTest, HintsAreTooltipsOnlyWhereShown) {
  const QString kanal = ui::toQt(W("Klikk for å bytte kanal (250-254)"));
  EXPECT_EQ(form.btkanal->toolTip(), kanal);
  EXPECT_EQ(form.LMDButton4->toolTip(), kanal);
  EXPECT_EQ(ui::fromQt(form.NLDOnOffSwitch1->toolTip()),
            W("Sjekker batterispenning på brikker, og det virkelige nummeret på leiebrikker"));
  EXPECT_EQ(ui::fromQt(form.onofflokal->toolTip()), W("Laster ned startlisten"));
  // The reload button keeps its hint but does not show it.
  EXPECT_TRUE(form.splokalhent->toolTip().isEmpty());
  EXPECT_EQ(ui::fromQt(form.splokalhent->property("hint").toString()), W("Laster ned startlisten på nytt"));
}

TEST_F(MainFormTest, ControlsStartInTheirDesignedState) {
  EXPECT_TRUE(form.NLDOnOffSwitch1->Off());
  EXPECT_TRUE(form.onofflokal->Off());
  EXPECT_FALSE(form.NLDOnOffEmit->Off());
  EXPECT_EQ(form.Gauge1->maxValue(), 10);
  EXPECT_EQ(form.Gauge1->progress(), 0);
  EXPECT_EQ(form.cbeventuid->itemHeight(), 14);
  EXPECT_EQ(form.cbeventuid->count(), 0);
  EXPECT_TRUE(form.cbeventuid->isEditable());
  EXPECT_TRUE(form.btkanal->isFlat() && form.btkanal->placedRight());
  EXPECT_TRUE(form.LMDButton4->isFlat() && form.LMDButton4->placedRight());
  EXPECT_FALSE(form.LMDButton1->isFlat());
  EXPECT_TRUE(form.btBatteri_er_ok->isFlat() && form.bt_sjekkerbatteribytte->isFlat());
  EXPECT_FALSE(form.panbatt->hasBevel());
  EXPECT_FALSE(form.pansjekkbunn->hasBevel());
  EXPECT_TRUE(form.pnEier->hasBevel());
  EXPECT_FALSE(form.Label2->autoSize());
  EXPECT_TRUE(form.Label2->wordWrap());
}

TEST_F(MainFormTest, TabOrderFollowsTheDesign) {
  showWindow();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The whole chain as the operator tabs through the controls shown at start, with real Tab keys.
  const std::vector<QWidget*> expected = {form.cbeventuid, form.NLDOnOffSwitch1, form.onofflokal, form.NLDOnOffEmit,
                                          form.LMDButton1,  form.btkanal,          form.LMDButton4, form.Edit1,
                                          form.Button1,     form.LMDButton2,       form.cbeventuid};
  form.cbeventuid->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form.cbeventuid->hasFocus(); }));
  for (std::size_t i = 1; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]->objectName().toStdString());
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected[i]);
  }
  // With the owner panel and its registration entry shown, the entry follows its button.
  form.pnEier->show();
  form.edukjent->show();
  form.btukjent->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.edukjent);
  // Labels, pictures and the small picture buttons take no focus.
  EXPECT_EQ(form.splokalhent->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form.Label1->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form.usbok->focusPolicy(), Qt::NoFocus);
}

// Index of `w` among its siblings, bottom first.
int stackIndex(QWidget* w) {
  const QObjectList& siblings = w->parentWidget()->children();
  int index = 0;
  for (QObject* o : siblings) {
    if (o == w) return index;
    if (o->isWidgetType()) ++index;
  }
  return -1;
}

TEST_F(MainFormTest, StackingPutsLaterRowsAboveAndLabelsBeneath) {
  // Later rows above earlier: the red panel covers the green, the low-voltage banner the good
  // one, the replaced-battery banner the too-old one.
  EXPECT_GT(stackIndex(form.pnUgyldig), stackIndex(form.pnOk));
  EXPECT_GT(stackIndex(form.btBatteri_er_Ikke_ok), stackIndex(form.btBatteri_er_ok));
  EXPECT_GT(stackIndex(form.btBatteri_er_bytett), stackIndex(form.btBrikken_er_for_gammel));
  EXPECT_GT(stackIndex(form.LMDButton1), stackIndex(form.pnUsbok));
  // Labels and pictures lie beneath the panels, edits and buttons of the same parent.
  EXPECT_LT(stackIndex(form.Label2), stackIndex(form.Edit1));
  EXPECT_LT(stackIndex(form.Image1), stackIndex(form.Button1));
  EXPECT_LT(stackIndex(form.lbukjent), stackIndex(form.edukjent));
  EXPECT_LT(stackIndex(form.Label12), stackIndex(form.cbeventuid));
  EXPECT_LT(stackIndex(form.splokalhent), stackIndex(form.onofflokal));
  // The switch of Panel1 lies over the settings group.
  EXPECT_GT(stackIndex(form.NLDOnOffEmit), stackIndex(form.GroupBox1));
  // Decided places: the hand button above the result area, the bar above the owner panel.
  EXPECT_GT(stackIndex(form.LMDButton2), stackIndex(form.pansjekk));
  EXPECT_GT(stackIndex(form.Gauge1), stackIndex(form.pnEier));
}

TEST_F(MainFormTest, VisibleButtonAndBarCoverNoVerdict) {
  showWindow();
  // The hand button is on screen: the widget at its centre is the button itself.
  const QPoint handCentre = form.LMDButton2->geometry().center();
  EXPECT_EQ(window->childAt(handCentre), form.LMDButton2);
  // The bar lies between the registration button and the verdict strip.
  const QRect bar = form.Gauge1->geometry();
  const QRect registration(form.pnEier->mapTo(form.pansjekk, form.btukjent->pos()), form.btukjent->size());
  EXPECT_FALSE(bar.intersects(registration));
  EXPECT_FALSE(bar.intersects(form.pansjekkbunn->geometry()));
  EXPECT_FALSE(bar.intersects(form.panbatt->geometry()));
}

TEST_F(MainFormTest, ResizingStretchesTheResultAreaAndKeepsTheLeftColumn) {
  showWindow();
  window->resize(1208, 723);
  QTest::qWait(0);
  // Left column: same width, full height; reader strip stays at the bottom.
  EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, 273, 723));
  EXPECT_EQ(form.Panel2->geometry(), QRect(1, 681, 271, 41));
  EXPECT_EQ(form.panbrikke->geometry(), QRect(1, 144, 271, 537));
  // Result area takes the rest; strips aligned top and bottom; owner panel fills the middle.
  EXPECT_EQ(form.pansjekk->geometry(), QRect(273, 0, 935, 723));
  EXPECT_EQ(form.pansjekktopp->geometry(), QRect(1, 1, 933, 24));
  EXPECT_EQ(form.panbatt->geometry(), QRect(1, 25, 933, 72));
  EXPECT_EQ(form.pnEier->geometry(), QRect(1, 97, 933, 499));
  EXPECT_EQ(form.pansjekkbunn->geometry(), QRect(1, 596, 933, 126));
  // Banners and panels anchored left, top and right stretch with their strip.
  EXPECT_EQ(form.btBrikken_er_for_gammel->geometry(), QRect(0, 1, 936, 72));
  EXPECT_EQ(form.bt_brikke_alder_ok->geometry(), QRect(0, 1, 933, 72));
  EXPECT_EQ(form.pnOk->geometry(), QRect(0, 0, 936, 62));
  EXPECT_EQ(form.pnUgyldig->geometry(), QRect(0, 0, 936, 62));
  EXPECT_EQ(form.btBatteri_er_ok->geometry(), QRect(0, 62, 937, 67));
  EXPECT_EQ(form.Label10->width(), 931);
  // The hand button keeps to the top-right corner; the bar stays at the foot of the owner area.
  EXPECT_EQ(form.LMDButton2->geometry(), QRect(1128, 0, 33, 25));
  EXPECT_EQ(form.Gauge1->geometry(), QRect(1, 590, 933, 6));
  // Controls of the owner panel keep their place.
  EXPECT_EQ(form.btukjent->geometry(), QRect(16, 368, 249, 25));
  // A panel resized while hidden passes the change on to its children once it is shown.
  form.pnUgyldig->show();
  QTest::qWait(0);
  EXPECT_EQ(form.Label9->geometry(), QRect(27, 12, 343, 20));
  form.pnUgyldig->hide();

  // Back to the design size gives the design pixels again.
  window->resize(1008, 623);
  QTest::qWait(0);
  EXPECT_EQ(form.pansjekk->geometry(), QRect(273, 0, 735, 623));
  EXPECT_EQ(form.btBatteri_er_Ikke_ok->geometry(), QRect(0, 62, 736, 67));
  EXPECT_EQ(form.LMDButton2->geometry(), QRect(928, 0, 33, 25));
}

TEST_F(MainFormTest, ProgramMovesSurviveLaterResizes) {
  showWindow();
  // The reader packet handler narrows the search button; a resize must not undo that.
  form.LMDButton1->setGeometry(265, -16, 25, 57);
  window->resize(1100, 700);
  QTest::qWait(0);
  EXPECT_EQ(form.LMDButton1->geometry(), QRect(265, -16, 25, 57));
}

TEST_F(MainFormTest, LongOwnerNamesGrowAndAreClippedByThePanel) {
  form.lbfornavn->setCaption(W("Kristoffer Johannes Ødegård-Abrahamsen"));
  EXPECT_GT(form.lbfornavn->width(), form.pnEier->width());
  EXPECT_LT(form.lbfornavn->height(), 2 * form.lbfornavn->fontMetrics().height());
}

// Shows every hidden control of the window, so that all of them can be seen at once.
void showEverything(const ui::MainForm& f) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           f.pnUsbok, f.usbok, f.lblokal, f.blantall, f.Image1, f.pnEier, f.lbukjent, f.edukjent, f.pnOk, f.pnUgyldig,
           f.btBatteri_er_ok, f.btBatteri_er_Ikke_ok, f.btBrikken_er_for_gammel, f.Gauge1}) {
    w->setVisible(true);
  }
}

TEST_F(MainFormTest, Screenshots) {
  if (qEnvironmentVariableIsEmpty("BRIKKESJEKK_SCREENSHOTS")) GTEST_SKIP() << "BRIKKESJEKK_SCREENSHOTS not set";
  showWindow();
  EXPECT_FALSE(support::saveScreenshot(window.get(), "mainwindow_start").isEmpty());
  // The settings group with the focus on a switch that is off, then on one that is on.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  form.NLDOnOffSwitch1->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(support::saveScreenshot(form.Panel1, "settings_focus_off").isEmpty());
  form.NLDOnOffEmit->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(support::saveScreenshot(form.Panel1, "settings_focus_on").isEmpty());

  // Every banner and panel, one picture each for the controls that share a place.
  showEverything(form);
  form.Gauge1->setProgress(7);
  form.lbStartnr->setCaption("123");
  form.lbfornavn->setCaption(W("Åse"));
  form.lbetternavn->setCaption(W("Ødegård"));
  form.lbklubbnavn->setCaption(W("Brenu IL"));
  EXPECT_FALSE(support::saveScreenshot(window.get(), "mainwindow_all").isEmpty());

  // The covered banners and panel, each shown alone in its place.
  form.pnUgyldig->hide();
  form.btBatteri_er_Ikke_ok->hide();
  form.pnEier->setColor(QColor(0xFF, 0x80, 0x80));
  EXPECT_FALSE(support::saveScreenshot(window.get(), "mainwindow_ok_verdict").isEmpty());
  const std::pair<ui::BannerButton*, const char*> ageBanners[] = {
      {form.btBrikken_er_for_gammel, "age_for_gammel"},   {form.bt_sjekkerbatteribytte, "age_sjekker"},
      {form.btBatteri_er_bytett, "age_byttet"},           {form.bt_brikke_alder_ok, "age_ok"},
      {form.bt_batteri_er_ikke_byttet, "age_ikke_byttet"}};
  for (const auto& [shown, name] : ageBanners) {
    for (const auto& [other, unused] : ageBanners) other->setVisible(other == shown);
    EXPECT_FALSE(support::saveScreenshot(form.pansjekk, QString::fromLatin1("result_") + name).isEmpty());
  }
  // The reader found: the status panel with its tick instead of the search button.
  form.LMDButton1->hide();
  form.usbniks->hide();
  form.lbusb->setCaption("ttyUSB0");  // the port's name as the search sets it
  form.lbusb2->setCaption("ECU");
  EXPECT_FALSE(support::saveScreenshot(form.Panel1, "leftcolumn_reader_found").isEmpty());

  // Enlarged, with the reader's status and every verdict strip shown: the left column keeps its
  // width while the banners and panels of the result area stretch.
  form.pnUgyldig->show();
  form.btBatteri_er_Ikke_ok->show();
  window->resize(1208, 723);
  QTest::qWait(0);
  EXPECT_FALSE(support::saveScreenshot(window.get(), "mainwindow_enlarged").isEmpty());
}

}  // namespace
