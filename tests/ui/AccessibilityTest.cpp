// What assistive technology reads of the main window: a name for every control, and each on/off
// switch as a check box named by its heading, with its state.
#include <QAccessible>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "formats/Cp1252.h"
#include "ui/BannerButton.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/MainForm.h"
#include "ui/OnOffSwitch.h"

namespace {

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    form.setupUi(window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  static QAccessibleInterface* of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
  static QString name(QObject* o) { return of(o)->text(QAccessible::Name); }

  // Every interface in the tree below the window, by the object it stands for.
  std::map<QObject*, QAccessibleInterface*> tree() const {
    std::map<QObject*, QAccessibleInterface*> all;
    std::vector<QAccessibleInterface*> todo{of(window.get())};
    while (!todo.empty()) {
      QAccessibleInterface* i = todo.back();
      todo.pop_back();
      all[i->object()] = i;
      for (int k = 0; k < i->childCount(); ++k) todo.push_back(i->child(k));
    }
    return all;
  }

  std::unique_ptr<QWidget> window;
  ui::MainForm form;
};

TEST_F(Accessibility, SwitchesAreCheckBoxesNamedByTheirHeadingWithTheirState) {
  struct Row {
    ui::OnOffSwitch* sw;
    const char* heading;
    bool on;
  };
  const Row rows[] = {{form.NLDOnOffEmit, "Batteribytte", true},
                      {form.NLDOnOffSwitch1, "Batterispenning", false},
                      {form.onofflokal, "Lokalsjekk", false}};
  const auto all = tree();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.heading);
    ASSERT_EQ(all.count(r.sw), 1u);  // reachable from the window
    QAccessibleInterface* i = all.at(r.sw);
    EXPECT_EQ(i->role(), QAccessible::CheckBox);
    EXPECT_EQ(i->text(QAccessible::Name), QString::fromUtf8(r.heading));
    EXPECT_TRUE(i->state().checkable);
    EXPECT_EQ(bool(i->state().checked), r.on);
    EXPECT_EQ(i->text(QAccessible::Value), r.on ? "Ja" : "Nei");

    // A click on the thumb changes what is read.
    QTest::mouseClick(r.sw, Qt::LeftButton, {}, r.sw->thumbRect().center());
    EXPECT_EQ(bool(i->state().checked), !r.on);

    // The check box's own action does what that click does, handler included.
    int clicks = 0;
    const auto counter = QObject::connect(r.sw, &ui::OnOffSwitch::clicked, [&clicks] { ++clicks; });
    QAccessibleActionInterface* action = i->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(bool(i->state().checked), r.on);
    EXPECT_EQ(r.sw->Off(), !r.on);
    EXPECT_EQ(clicks, 1);
    QObject::disconnect(counter);
  }
  // The hint, where the design shows one, is the description.
  EXPECT_EQ(of(form.onofflokal)->text(QAccessible::Description), QStringLiteral("Laster ned startlisten"));
}

TEST_F(Accessibility, ButtonsSayTheirCaptionAndFieldsTheirHeading) {
  const std::pair<QObject*, QString> expected[] = {
      {form.Button1, "Manuell sjekk"},
      {form.btukjent, QString::fromUtf8("Registrer ukjent brikke på ny deltaker")},
      {form.LMDButton1, QString::fromUtf8("Søk etter brikkeleser")},
      {form.btBrikken_er_for_gammel, "For gammel brikke"},
      {form.Edit1, "VAVAVA"},
      {form.edukjent, "Angi startnr"},
      {form.cbeventuid, QString::fromUtf8("Velg løp")},
      {form.LMDButton2, QString::fromUtf8("Angi høyeste godkjente nr")},
  };
  for (const auto& [object, text] : expected) {
    SCOPED_TRACE(object->objectName().toStdString());
    EXPECT_EQ(name(object), text);
  }
  // A banner's caption is read as it stands now.
  form.btBatteri_er_Ikke_ok->setCaption("For lav Spenning:262");
  EXPECT_EQ(name(form.btBatteri_er_Ikke_ok), "For lav Spenning:262");
  form.LMDButton1->setCaption("");  // as after the reader's info packet
  EXPECT_EQ(name(form.LMDButton1), QString::fromUtf8("Søk etter brikkeleser"));
}

TEST_F(Accessibility, EveryControlHasAName) {
  const QAccessible::Role controls[] = {QAccessible::Button,   QAccessible::PushButton, QAccessible::CheckBox,
                                        QAccessible::EditableText, QAccessible::ComboBox};
  int seen = 0;
  for (const auto& [object, i] : tree()) {
    if (std::find(std::begin(controls), std::end(controls), i->role()) == std::end(controls)) continue;
    // The edit inside the event box belongs to the box, which carries the name.
    if (object->parent() == form.cbeventuid) continue;
    ++seen;
    EXPECT_FALSE(i->text(QAccessible::Name).trimmed().isEmpty()) << object->objectName().toStdString();
    // And no switch or field borrows the settings group's title any more.
    EXPECT_NE(i->text(QAccessible::Name), "Oppsett") << object->objectName().toStdString();
  }
  EXPECT_GE(seen, 25);
}

}  // namespace
