// The station's widgets driven by real mouse and key events: the toggle switch, the edit's key
// hook, the combo box's operator-only signals, labels sizing to their text, banner accelerators,
// the gauge's range, and the Windows-1252 boundary.
#include <QAbstractItemView>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

#include "formats/Cp1252.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Gauge.h"
#include "ui/Image.h"
#include "ui/Pictures.h"
#include "ui/Label.h"
#include "ui/OnOffSwitch.h"
#include "ui/Text.h"

namespace {

using formats::W;

// A shown window holding the widget under test, so that it receives real input.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<QWidget>();
    host->resize(300, 120);
  }
  void show() {
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
  }
  std::unique_ptr<QWidget> host;
};

class OnOffSwitchTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    sw = new ui::OnOffSwitch(host.get());
    sw->setGeometry(10, 10, 78, 25);
    // The click handler records the state it reads, so that the order flip-then-click shows.
    QObject::connect(sw, &ui::OnOffSwitch::clicked, sw, [this] { statesSeenByHandler.push_back(sw->Off()); });
    show();
  }
  // A point inside the thumb and one beside it, for the present state.
  QPoint onThumb() const { return sw->thumbRect().center(); }
  QPoint besideThumb() const { return sw->textRect().center(); }

  ui::OnOffSwitch* sw = nullptr;
  std::vector<bool> statesSeenByHandler;
};

TEST_F(OnOffSwitchTest, StartsOffWithNeiAndFontFromItsHeight) {
  EXPECT_TRUE(sw->Off());
  EXPECT_EQ(sw->text(), "Nei");
  // (25 div 3) + 1 = 9 points = 12 pixels; a resize recomputes it.
  EXPECT_EQ(sw->font().pixelSize(), 12);
  sw->resize(78, 40);
  EXPECT_EQ(sw->font().pixelSize(), 19);  // 14 points
  EXPECT_TRUE(sw->focusPolicy() & Qt::TabFocus);
}

TEST_F(OnOffSwitchTest, ThumbCoversFortyPercentOnTheSideOfTheState) {
  EXPECT_EQ(sw->thumbRect(), QRect(0, 0, 31, 25));  // 40 % of 78
  EXPECT_EQ(sw->textRect(), QRect(31, 0, 47, 25));
  sw->setOff(false);
  EXPECT_EQ(sw->thumbRect(), QRect(46, 0, 32, 25));  // from 60 % to the right edge
  EXPECT_EQ(sw->textRect(), QRect(0, 0, 46, 25));
  EXPECT_EQ(sw->text(), "Ja");
}

TEST_F(OnOffSwitchTest, PressOnThumbFlipsThenClickFiresWithTheNewState) {
  QTest::mouseClick(sw, Qt::LeftButton, Qt::NoModifier, onThumb());
  EXPECT_FALSE(sw->Off());
  ASSERT_EQ(statesSeenByHandler.size(), 1u);
  EXPECT_FALSE(statesSeenByHandler[0]);  // the handler already read "on"
  // The thumb has moved right; a press on it turns the switch off again.
  QTest::mouseClick(sw, Qt::LeftButton, Qt::NoModifier, onThumb());
  EXPECT_TRUE(sw->Off());
  EXPECT_EQ(statesSeenByHandler, (std::vector<bool>{false, true}));
}

TEST_F(OnOffSwitchTest, PressBesideThumbClicksWithoutFlipping) {
  QTest::mouseClick(sw, Qt::LeftButton, Qt::NoModifier, besideThumb());
  EXPECT_TRUE(sw->Off());
  EXPECT_EQ(statesSeenByHandler, (std::vector<bool>{true}));
}

TEST_F(OnOffSwitchTest, ModifiersAndOtherButtonsDoNotFlip) {
  QTest::mouseClick(sw, Qt::LeftButton, Qt::ShiftModifier, onThumb());
  EXPECT_TRUE(sw->Off());
  EXPECT_EQ(statesSeenByHandler.size(), 1u);  // still a completed left click
  QTest::mouseClick(sw, Qt::RightButton, Qt::NoModifier, onThumb());
  EXPECT_TRUE(sw->Off());
  EXPECT_EQ(statesSeenByHandler.size(), 1u);
}

TEST_F(OnOffSwitchTest, ReleaseOutsideIsNoClickButThePressStillFlipped) {
  QTest::mousePress(sw, Qt::LeftButton, Qt::NoModifier, onThumb());
  EXPECT_FALSE(sw->Off());
  QTest::mouseRelease(sw, Qt::LeftButton, Qt::NoModifier, QPoint(200, 80));
  EXPECT_TRUE(statesSeenByHandler.empty());
}

TEST_F(OnOffSwitchTest, DoubleClickFlipsOnceAndClicksTwice) {
  const QPoint at = onThumb();
  QTest::mousePress(sw, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(sw, Qt::LeftButton, Qt::NoModifier, at);
  // The second press of a double click reaches the widget as a double-click event.
  QTest::mouseDClick(sw, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(sw, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(sw->Off());
  EXPECT_EQ(statesSeenByHandler, (std::vector<bool>{false, false}));
}

TEST_F(OnOffSwitchTest, SpaceReleaseFlipsWithoutClick) {
  sw->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return sw->hasFocus(); }));
  QTest::keyClick(sw, Qt::Key_Space);
  EXPECT_FALSE(sw->Off());
  QTest::keyClick(sw, Qt::Key_Space);
  EXPECT_TRUE(sw->Off());
  EXPECT_TRUE(statesSeenByHandler.empty());
  // Other keys do nothing.
  QTest::keyClick(sw, Qt::Key_Return);
  EXPECT_TRUE(sw->Off());
}

TEST_F(OnOffSwitchTest, DrawsTextInItsColoursAndEmbossesWhileOn) {
  // Pixels of the text area near a colour: dark grey text while enabled, light grey while
  // disabled, and a white second copy only while enabled and on (the ground is pressed, and so
  // darker than white, while on).
  auto count = [this](QColor c, int tolerance) {
    const QImage image = sw->grab().toImage();
    int n = 0;
    const QRect area = sw->textRect();
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor p = image.pixelColor(x, y);
        if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
            std::abs(p.blue() - c.blue()) <= tolerance)
          ++n;
      }
    return n;
  };
  const QColor dark(0x55, 0x55, 0x55), grey(0xA0, 0xA0, 0xA0), white(Qt::white);
  EXPECT_GT(count(dark, 8), 5);
  sw->setOff(false);
  EXPECT_GT(count(white, 8), 5);
  sw->setEnabled(false);
  EXPECT_EQ(count(white, 8), 0);
  EXPECT_EQ(count(dark, 8), 0);
  EXPECT_GT(count(grey, 8), 5);
}

class EditTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    edit = new ui::Edit(host.get());
    edit->setGeometry(10, 10, 200, 24);
    other = new ui::Edit(host.get());
    other->setGeometry(10, 50, 200, 24);
    show();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }));
  }
  ui::Edit* edit = nullptr;
  ui::Edit* other = nullptr;
};

TEST_F(EditTest, KeyHookSeesCharactersAndCanSwallowThem) {
  std::string seen;
  QObject::connect(edit, &ui::Edit::keyPressed, edit, [&seen](char& key) {
    seen.push_back(key);
    if (key == '\r' || key == 'x') key = '\0';
  });
  QSignalSpy returns(edit, &QLineEdit::returnPressed);
  QTest::keyClicks(edit, "1x2");
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_EQ(edit->caption(), "12");
  EXPECT_EQ(seen, "1x2\r\r");
  EXPECT_EQ(returns.count(), 0);  // a swallowed Enter is not applied at all
  // Keys left alone pass unchanged, Backspace included; "ø" reaches the hook as Windows-1252.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, QString::fromUtf8("ø"));
  EXPECT_EQ(edit->caption(), W("1ø"));
  EXPECT_EQ(seen.substr(5), W("\bø"));
}

TEST_F(EditTest, KeyHookMaySubstituteACharacter) {
  QObject::connect(edit, &ui::Edit::keyPressed, edit, [](char& key) {
    if (key == 'a') key = 'b';
  });
  QTest::keyClicks(edit, "aca");
  EXPECT_EQ(edit->caption(), "bcb");
}

TEST_F(EditTest, FocusSignalsAndColour) {
  QSignalSpy entered(other, &ui::Edit::entered);
  QSignalSpy exited(edit, &ui::Edit::exited);
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }));
  EXPECT_EQ(exited.count(), 1);
  EXPECT_EQ(entered.count(), 1);

  const QColor normal = edit->color();
  edit->setColor(Qt::red);
  EXPECT_EQ(edit->color(), QColor(Qt::red));
  edit->resetColor();
  EXPECT_EQ(edit->color(), normal);
}

class ComboBoxTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    box = new ui::ComboBox(host.get());
    box->setGeometry(10, 10, 235, 22);
    other = new ui::Edit(host.get());
    other->setGeometry(10, 50, 100, 22);
    show();
  }
  ui::ComboBox* box = nullptr;
  ui::Edit* other = nullptr;
};

TEST_F(ComboBoxTest, FillingAndSelectingFromCodeEmitNothing) {
  QSignalSpy changed(box, &ui::ComboBox::changed);
  QSignalSpy selected(box, &ui::ComboBox::selected);
  box->setCaption(W("Velg løp"));
  EXPECT_EQ(box->caption(), W("Velg løp"));
  box->clearItems();
  box->addItem8("Velg arrangement");
  // Adding to an empty list selects nothing.
  EXPECT_EQ(box->currentIndex(), -1);
  box->addItem8(W("4711-Testløp Testklubb"));
  box->selectIndex(0);
  EXPECT_EQ(box->caption(), "Velg arrangement");
  box->selectIndex(1);
  EXPECT_EQ(box->caption(), W("4711-Testløp Testklubb"));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(selected.count(), 0);
}

TEST_F(ComboBoxTest, OperatorTypingChoosingAndLeavingEmit) {
  box->addItem8("Velg arrangement");
  box->addItem8("4711-Test");
  box->selectIndex(0);
  QSignalSpy changed(box, &ui::ComboBox::changed);
  QSignalSpy selected(box, &ui::ComboBox::selected);
  QSignalSpy exited(box, &ui::ComboBox::exited);
  box->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }));
  QTest::keyClicks(box, "12");
  EXPECT_EQ(changed.count(), 2);  // after every keystroke
  // Choosing an item with the keyboard, as from the list.
  // Stepping through the closed list with the arrow keys changes and selects, as the native
  // box does.
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(selected.count(), 1);
  EXPECT_EQ(box->caption(), "4711-Test");
  box->selectIndex(0);
  box->setItemHeight(14);
  box->showPopup();
  QTest::qWait(20);
  QAbstractItemView* view = box->view();
  EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).height(), 14);
  view->setCurrentIndex(view->model()->index(1, 0));
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(selected.count(), 2);
  EXPECT_EQ(box->caption(), "4711-Test");
  // The popup taking the focus is no exit; leaving for another control is.
  const int exitsBefore = exited.count();
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }));
  EXPECT_EQ(exited.count(), exitsBefore + 1);
}

TEST(LabelTest, SizesToItsTextUnlessFixed) {
  ui::Label label;
  QFont f("Liberation Sans");
  f.setPixelSize(43);
  f.setBold(true);
  label.setFont(f);
  label.setCaption("Eier");
  const QSize small = label.size();
  EXPECT_EQ(small.height(), QFontMetrics(f).height());
  label.setCaption("Eier med et langt navn som ikke brytes");
  EXPECT_GT(label.width(), 3 * small.width());
  EXPECT_EQ(label.height(), small.height());  // grows, never wraps

  ui::Label fixed;
  fixed.setAutoSize(false);
  fixed.setGeometry(0, 0, 143, 20);
  fixed.setCaption("Ikke Gyldig brikke med lang tekst");
  EXPECT_EQ(fixed.size(), QSize(143, 20));
  EXPECT_FALSE(fixed.autoFillBackground());  // its parent's background shows through
}

TEST(BannerButtonTest, AmpersandMarksTheAcceleratorWhichClicks) {
  QWidget host;
  host.resize(300, 60);
  auto* button = new ui::BannerButton(&host);
  button->setGeometry(0, 0, 280, 25);
  button->setCaption(W("&Registrer ukjent brikke på ny deltaker"));
  EXPECT_EQ(button->caption(), W("&Registrer ukjent brikke på ny deltaker"));
  EXPECT_EQ(button->shortcut(), QKeySequence(Qt::ALT | Qt::Key_R));
  QSignalSpy clicked(button, &ui::BannerButton::clicked);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  // Through the window, as the platform delivers keys, so that the shortcut map sees it.
  QTest::keyClick(host.windowHandle(), Qt::Key_R, Qt::AltModifier);
  // A shortcut presses the button visibly and clicks it a moment later.
  EXPECT_TRUE(QTest::qWaitFor([&clicked] { return clicked.count() == 1; }, 2000));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 2);
}

TEST(BannerButtonTest, FillsWithItsColour) {
  ui::BannerButton button;
  button.resize(200, 60);
  button.setFlat(true);
  button.setColor(QColor(0xFF, 0x80, 0x80));
  const QImage image = button.grab().toImage();
  EXPECT_EQ(image.pixelColor(2, 2), QColor(0xFF, 0x80, 0x80));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0xFF, 0x80, 0x80));  // flat: no border
}

// Where the glyph and the caption land in a drawn banner: the glyph is a solid blue square, the
// caption black text on a white face, so each is found by its colour.
struct BannerLayout {
  int glyphLeft = -1, glyphRight = -1;  // columns holding blue
  int textLeft = -1, textRight = -1;    // columns holding dark text pixels
};

BannerLayout drawnLayout(ui::BannerButton& button) {
  BannerLayout found;
  const QImage image = button.grab().toImage();
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c == QColor(Qt::blue)) {
        if (found.glyphLeft < 0) found.glyphLeft = x;
        found.glyphRight = x;
      } else if (c.blue() < 128 && c.red() < 128 && c.green() < 128) {
        if (found.textLeft < 0) found.textLeft = x;
        found.textRight = x;
      }
    }
  return found;
}

TEST(BannerButtonTest, GlyphLeftOfCaptionTwoPixelsApartCentredOrPlacedRight) {
  ui::BannerButton button;
  button.resize(300, 40);
  button.setFlat(true);
  button.setColor(Qt::white);
  QFont f("Liberation Sans");
  f.setPixelSize(13);
  f.setBold(true);
  button.setFont(f);
  QPixmap glyph(16, 16);
  glyph.fill(Qt::blue);
  button.setGlyph(glyph);
  button.setCaption("Batteri er byttet");
  const int advance = QFontMetrics(f).horizontalAdvance(QStringLiteral("Batteri er byttet"));
  const int block = 16 + 2 + advance;

  // Centred: the pair's free space is shared left and right (to a pixel).
  BannerLayout centred = drawnLayout(button);
  EXPECT_EQ(centred.glyphRight - centred.glyphLeft + 1, 16);
  EXPECT_NEAR(centred.glyphLeft, (300 - block) / 2, 1);
  // The caption starts 2 pixels after the glyph; its first stroke may sit a pixel further in.
  EXPECT_GE(centred.textLeft, centred.glyphRight + 1 + 2);
  EXPECT_LE(centred.textLeft, centred.glyphRight + 1 + 2 + 1);
  EXPECT_NEAR(centred.glyphLeft, 300 - 1 - centred.textRight, 3);

  // Placed right: the same pair, moved against the right edge.
  button.setPlacedRight(true);
  const BannerLayout right = drawnLayout(button);
  EXPECT_GT(right.glyphLeft, centred.glyphLeft);
  EXPECT_EQ(right.textLeft - right.glyphLeft, centred.textLeft - centred.glyphLeft);
  EXPECT_GE(right.textRight, 300 - 8);
  EXPECT_LT(right.textRight, 300);

  // A picture-only button centres its glyph.
  button.setPlacedRight(false);
  button.setCaption("");
  const BannerLayout alone = drawnLayout(button);
  EXPECT_EQ(alone.glyphLeft, (300 - 16) / 2);
  EXPECT_EQ(alone.textLeft, -1);
}

TEST(GaugeTest, ProgressIsHeldWithinRange) {
  ui::Gauge gauge;
  EXPECT_EQ(gauge.maxValue(), 10);
  const std::pair<int, int> cases[] = {{10, 10}, {11, 10}, {7, 7}, {0, 0}, {-1, 0}};
  for (auto [set, held] : cases) {
    gauge.setProgress(set);
    EXPECT_EQ(gauge.progress(), held) << set;
  }
  gauge.setProgress(7);
  EXPECT_EQ(gauge.percentText(), "70%");
  // Black bar on white: the left of a 70 % bar is black, its right end white.
  gauge.resize(100, 15);
  const QImage image = gauge.grab().toImage();
  EXPECT_EQ(image.pixelColor(5, 2), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(95, 2), QColor(Qt::white));
}

TEST(TextTest, WindowsCodePageRoundTripsAndMissingCharactersBecomeQuestionMarks) {
  const std::string all = [] {
    std::string s;
    for (int i = 1; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
  }();
  EXPECT_EQ(ui::fromQt(ui::toQt(all)), all);
  EXPECT_EQ(ui::toQt(W("Søk €")), QString::fromUtf8("Søk €"));
  EXPECT_EQ(ui::fromQt(QString::fromUtf8("a\u4E2Db\U0001F600c")), "a?b?c");
  EXPECT_EQ(ui::toQt(std::string_view("a\0b", 3)).size(), 3);  // length, not NUL, ends the text
}

TEST(ImageTest, ScalesKeepingProportionsCentred) {
  ui::Image image;
  image.resize(105, 105);
  const std::pair<QSize, QRect> cases[] = {
      {{220, 220}, {0, 0, 105, 105}},
      {{200, 100}, {0, 26, 105, 52}},
      {{50, 100}, {26, 0, 52, 105}},
  };
  for (const auto& [pictureSize, shown] : cases) {
    QPixmap picture(pictureSize);
    picture.fill(Qt::red);
    image.setPicture(picture);
    EXPECT_EQ(image.pictureRect(), shown) << pictureSize.width() << "x" << pictureSize.height();
  }
}

TEST(PicturesTest, EachIsDrawnAtItsSizeOnATransparentGround) {
  namespace p = ui::pictures;
  const std::tuple<const char*, QPixmap, QSize> cases[] = {
      {"reload", p::reload16(), {16, 16}},          {"cross disc", p::crossDisc24(), {24, 24}},
      {"tick 16", p::tick16(), {16, 16}},           {"tick 24", p::tick24(), {24, 24}},
      {"blue arrow", p::blueArrow16(), {16, 16}},   {"database", p::database16(), {16, 16}},
      {"hand list", p::handList16(), {16, 16}},     {"no entry", p::noEntry24(), {24, 24}},
      {"thumbs down", p::thumbsDown24(), {24, 24}}, {"hourglass", p::hourglass32x16(), {32, 16}},
      {"loading", p::loading220(), {220, 220}},     {"key", p::key32(), {32, 32}},
      {"icon 16", p::applicationIcon(16), {16, 16}}, {"icon 256", p::applicationIcon(256), {256, 256}},
  };
  for (const auto& [name, picture, size] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(picture.size(), size);
    const QImage image = picture.toImage();
    int visible = 0, opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const int alpha = image.pixelColor(x, y).alpha();
        if (alpha > 0) ++visible;
        if (alpha == 255) ++opaque;
      }
    // Something is drawn, and not as a filled square.
    EXPECT_GT(visible, image.width() * image.height() / 50);
    EXPECT_LT(opaque, image.width() * image.height());
  }
  // The key lies in the lower-left quarter of its icon, so that the application icon shows.
  const QImage key = p::key32().toImage();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (key.pixelColor(x, y).alpha() > 0) {
        EXPECT_TRUE(x < 17 && y >= 15) << x << "," << y;
      }
  // The hourglass holds a normal and a greyed glyph: the right half has no saturated colour.
  const QImage hourglass = p::hourglass32x16().toImage();
  int colouredRight = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x)
      if (hourglass.pixelColor(x, y).alpha() > 0 && hourglass.pixelColor(x, y).saturation() > 40) ++colouredRight;
  EXPECT_EQ(colouredRight, 0);
  // The loading picture's ground is transparent in its corners.
  EXPECT_EQ(p::loading220().toImage().pixelColor(2, 2).alpha(), 0);
}

}  // namespace

namespace {

// A dialog opening over the window takes the focus from the window, not from the control: the
// field's enter and exit handlers must not run for it, nor when the window is active again.
TEST_F(ComboBoxTest, AModalDialogOverTheWindowIsNoExitOrEnter) {
  QSignalSpy boxExited(box, &ui::ComboBox::exited);
  QSignalSpy otherEntered(other, &ui::Edit::entered);
  QSignalSpy otherExited(other, &ui::Edit::exited);
  for (QWidget* target : {static_cast<QWidget*>(box), static_cast<QWidget*>(other)}) {
    target->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([target] { return target->hasFocus(); }));
  }
  box->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }));
  const int exits = boxExited.count();
  const int enters = otherEntered.count();

  for (QWidget* focused : {static_cast<QWidget*>(box), static_cast<QWidget*>(other)}) {
    focused->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([focused] { return focused->hasFocus(); }));
    const int boxExitsBefore = boxExited.count();
    const int otherEntersBefore = otherEntered.count();
    const int otherExitsBefore = otherExited.count();
    QDialog dialog(host.get());
    QTimer::singleShot(50, &dialog, &QDialog::accept);
    dialog.exec();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    ASSERT_TRUE(QTest::qWaitFor([focused] { return focused->hasFocus(); }));
    EXPECT_EQ(boxExited.count(), boxExitsBefore);
    EXPECT_EQ(otherEntered.count(), otherEntersBefore);
    EXPECT_EQ(otherExited.count(), otherExitsBefore);
  }
  // Moving between the controls still enters and leaves them.
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }));
  EXPECT_GT(boxExited.count(), exits);
  EXPECT_GT(otherEntered.count(), enters);
}

}  // namespace
