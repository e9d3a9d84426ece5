// The dialogs: the error box's period rule, the input prompt, the message and error boxes, the
// service login form, the login dialog, and the error box at the event-dispatch boundary.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "formats/Cp1252.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "ui/BannerButton.h"
#include "ui/Edit.h"
#include "ui/ErrorBox.h"
#include "ui/InputPrompt.h"
#include "ui/JvLoginDialog.h"
#include "ui/MessageBox.h"
#include "ui/StationApplication.h"
#include "ui/Tfinnlogging.h"
#include "ui/Text.h"

namespace {

using formats::W;
using support::ModalDriver;

// errorBoxText appends a period only when the last character sorts after '.': "abc" ends in 'c'
// (0x63 > 0x2E) and gains one, "abc!" ends in '!' (0x21) and keeps its end, and "abc." is left as
// it is because an equal character does not sort after. Empty input stays empty.
TEST(ErrorBoxText, PeriodOnlyAfterCharactersSortingAfterIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "abc."},
      {"abc.", "abc."},
      {"abc!", "abc!"},
      {"Feil 404", "Feil 404."},
      {"(parentes)", "(parentes)"},  // ")" sorts before "."
      {"slutt/", "slutt/."},         // "/" sorts right after "."
      {W("Feil på brikkeleser ø"), W("Feil på brikkeleser ø.")},  // bytes above 0x7F sort after
      {"", ""},
  };
  // Streaming the message into the failure names the case that went wrong.
  for (const auto& [message, shown] : cases) EXPECT_EQ(ui::errorBoxText(message), shown) << message;
}

// The inspection runs before the edits, so it sees the starting state: the prefilled value wholly
// selected, the focus in "Value", and input limited to 255 characters.
TEST(InputPrompt, OkReturnsTheEditedValue) {
  ModalDriver driver;
  std::string seenFocus;
  bool allSelected = false;
  driver.then(ModalDriver::all({[&](QWidget* d) {
                                  auto* edit = d->findChild<QLineEdit*>("Value");
                                  // Equal selected and full text means the whole prefill is
                                  // selected; the check means something only because the prefill
                                  // "4053005" is not empty.
                                  allSelected = edit->selectedText() == edit->text();
                                  // With no focused widget, this records an empty name instead of
                                  // dereferencing null.
                                  seenFocus = d->focusWidget() ? d->focusWidget()->objectName().toStdString() : "";
                                  EXPECT_EQ(edit->maxLength(), 255);
                                  support::saveScreenshot(d, "dialog_inputprompt");
                                },
                                ModalDriver::setText("Value", "4711"), ModalDriver::clickButton("OkButton")}));
  // The value passed in is both the prefill and the output: OK replaces it with the typed text.
  std::string value = "4053005";
  EXPECT_TRUE(ui::inputQuery("Vavava", W("Angi høyeste godkjente nr"), value));
  EXPECT_EQ(value, "4711");
  // One entry per dialog the driver met, so exactly one means inputQuery opened no further box.
  ASSERT_EQ(driver.seen().size(), 1u);
  EXPECT_EQ(driver.seen()[0].title, "Vavava");
  EXPECT_TRUE(driver.seen()[0].shows(QString::fromUtf8("Angi høyeste godkjente nr")));
  // Seeing the prefill confirms the edit started from the passed value and not from an empty one.
  EXPECT_TRUE(driver.seen()[0].shows("4053005"));
  EXPECT_TRUE(allSelected);
  EXPECT_EQ(seenFocus, "Value");
}

// No click is made, so only a default OK button can accept on Enter.
TEST(InputPrompt, EnterPressesOk) {
  ModalDriver driver;
  driver.then(ModalDriver::all({ModalDriver::setText("Value", "250"), ModalDriver::pressEnter()}));
  std::string value = "199";
  EXPECT_TRUE(ui::inputQuery("Kode ecu", "Angi kode", value));
  EXPECT_EQ(value, "250");
}

// Each way is dismissed after "123" was typed; every one must return false and leave the caller's
// "199" untouched.
TEST(InputPrompt, CancelEscAndCloseBoxLeaveTheValue) {
  const std::pair<const char*, ModalDriver::Action> ways[] = {
      {"Cancel", ModalDriver::clickButton("CancelButton")},
      {"Esc", ModalDriver::pressEscape()},
      {"close box", ModalDriver::closeWindow()},
  };
  for (const auto& [how, action] : ways) {
    SCOPED_TRACE(how);
    // A fresh driver per way, so handled() counts only that run's single dialog.
    ModalDriver driver;
    driver.then(ModalDriver::all({ModalDriver::setText("Value", "123"), action}));
    std::string value = "199";
    EXPECT_FALSE(ui::inputQuery("Kode ecu", "Angi kode", value));
    EXPECT_EQ(value, "199");
    EXPECT_EQ(driver.handled(), 1);
  }
}

// Geometry is captured before Escape closes the dialog; the return value is ignored because only
// the layout is checked.
TEST(InputPrompt, LayoutIsInDialogUnits) {
  ModalDriver driver;
  QRect edit, ok, cancel, label;
  QSize client;
  driver.then(ModalDriver::all({[&](QWidget* d) {
                                  client = d->size();
                                  label = d->findChild<QWidget*>("Prompt")->geometry();
                                  edit = d->findChild<QWidget*>("Value")->geometry();
                                  ok = d->findChild<QWidget*>("OkButton")->geometry();
                                  cancel = d->findChild<QWidget*>("CancelButton")->geometry();
                                },
                                ModalDriver::pressEscape()}));
  std::string value;
  ui::inputQuery("Kode ecu", "Angi kode", value);
  // The same unit scale places everything: label and edit share their left edge, the buttons
  // are equally wide, the edit is 5 px below the label, the buttons 15 px below the edit and the
  // client area ends 13 px below them.
  EXPECT_EQ(edit.left(), label.left());
  // QRect::bottom() is top + height - 1, hence the + 1: a 5 px gap means edit.top = label.top +
  // label.height + 5.
  EXPECT_EQ(edit.top(), label.bottom() + 1 + 5);
  EXPECT_EQ(ok.top(), edit.bottom() + 1 + 15);
  EXPECT_EQ(cancel.top(), ok.top());
  EXPECT_EQ(ok.width(), cancel.width());
  // The same + 1 applies: the client area ends 13 px past the buttons' last pixel row.
  EXPECT_EQ(client.height(), ok.bottom() + 1 + 13);
  // 180 units wide, edit 164, buttons 50 at 38 and 92: ratios hold to a pixel.
  const double unit = client.width() / 180.0;
  EXPECT_NEAR(edit.width(), 164 * unit, 1.0);
  EXPECT_NEAR(ok.width(), 50 * unit, 1.0);
  EXPECT_NEAR(ok.left(), 38 * unit, 1.0);
  EXPECT_NEAR(cancel.left(), 92 * unit, 1.0);
}

// The two boxes open one after the other, and the chained then() steps answer them in that order:
// first by "OkButton", then by "OK".
TEST(MessageAndErrorBox, TitlesIconsTextAndOneOk) {
  ModalDriver driver;
  QMessageBox::Icon icons[2] = {};
  int buttons[2] = {};
  // i is captured by value, so each closure fills its own slot, while the arrays are shared by
  // reference.
  auto inspect = [&](int i) {
    return [&, i](QWidget* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      // A failed ASSERT here returns only from the lambda, leaving that slot at its zero default.
      ASSERT_NE(box, nullptr);
      icons[i] = box->icon();
      buttons[i] = static_cast<int>(box->buttons().size());
    };
  };
  driver.then(ModalDriver::all({inspect(0), ModalDriver::clickButton("OkButton")}))
      .then(ModalDriver::all({inspect(1), [](QWidget* d) { support::saveScreenshot(d, "dialog_errorbox"); },
                              ModalDriver::clickButton("OK")}));
  ui::showMessage("Ukjent startnr");
  ui::showError(W("Ingen kontakt med brikkeleser"));
  ASSERT_EQ(driver.seen().size(), 2u);
  EXPECT_EQ(driver.seen()[0].objectName, "MessageBox");
  EXPECT_EQ(driver.seen()[0].title, "Brenu Vavava brikkesjekk");
  EXPECT_TRUE(driver.seen()[0].shows("Ukjent startnr"));
  EXPECT_EQ(icons[0], QMessageBox::NoIcon);
  // A single button on each box means neither one offers Cancel.
  EXPECT_EQ(buttons[0], 1);
  EXPECT_EQ(driver.seen()[1].objectName, "ErrorBox");
  EXPECT_EQ(driver.seen()[1].title, "Brenu Vavava brikkesjekk");
  // The trailing period is the one errorBoxText adds to the error's text.
  EXPECT_TRUE(driver.seen()[1].shows("Ingen kontakt med brikkeleser."));
  EXPECT_EQ(icons[1], QMessageBox::Critical);
  EXPECT_EQ(buttons[1], 1);
}

// The service login form, shown as the local check switch shows it: created afresh, run modally.
struct FinnloggingRun {
  // Whether exec() returned Accepted.
  bool accepted = false;
  // Object name of the widget focused when the form first shows; empty if none.
  std::string focus;
  // Label1's text, read from the constructed form before it runs.
  QString label1;
};

// Runs a freshly built form once with the given answer. The form gets user and password by
// reference, so callers check afterwards whether they were overwritten. Any second modal, or an
// answer left unused, fails the handled and unanswered checks.
FinnloggingRun runFinnlogging(std::string& user, std::string& password, ModalDriver::Action answer) {
  FinnloggingRun run;
  ModalDriver driver;
  driver.then(ModalDriver::all({[&](QWidget* d) {
                                  // Null-guarded like the prompt test, so a missing focus yields
                                  // an empty name.
                                  run.focus = d->focusWidget() ? d->focusWidget()->objectName().toStdString() : "";
                                  // Both fields start empty every time.
                                  EXPECT_TRUE(d->findChild<QLineEdit*>("LabeledEdit1")->text().isEmpty());
                                  EXPECT_TRUE(d->findChild<QLineEdit*>("LabeledEdit2")->text().isEmpty());
                                },
                                answer}));
  // Built anew each call, so "old" and "secret" must not appear in the fields.
  ui::Tfinnlogging form(user, password);
  run.label1 = form.Label1->text();
  // exec() blocks; the driver answers from inside its modal loop.
  run.accepted = form.exec() == QDialog::Accepted;
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_EQ(driver.unanswered(), 0);
  return run;
}

TEST(Finnlogging, OkStoresBothFieldsAndEveryRunStartsEmpty) {
  std::string user = "old", password = "secret";
  const FinnloggingRun run = runFinnlogging(
      user, password,
      ModalDriver::all({ModalDriver::setText("LabeledEdit1", QString::fromUtf8("åse")),
                        ModalDriver::setText("LabeledEdit2", "pw"), ModalDriver::clickButton("LMDButton1")}));
  // The stored user is compared in the form W gives, not as the UTF-8 text that was typed.
  EXPECT_EQ(user, W("åse"));
  EXPECT_EQ(password, "pw");
  EXPECT_EQ(run.focus, "LabeledEdit1");
  // The whole label is compared exactly, its double space and trailing space included.
  EXPECT_EQ(ui::fromQt(run.label1),
            W("For å hente ned startliste må du ha en konto  i Brenu Timing og være innlogget. "));

  // Second run: empty again; Ok with both empty stores empty credentials.
  runFinnlogging(user, password, ModalDriver::clickButton("LMDButton1"));
  // The second run is accepted with both fields empty, so the earlier values are overwritten with
  // empty strings.
  EXPECT_EQ(user, "");
  EXPECT_EQ(password, "");
}

// "new" is typed before each way, so an unchanged "old" proves nothing is stored without OK.
TEST(Finnlogging, AvbrytAndCloseBoxStoreNothing) {
  const std::pair<const char*, ModalDriver::Action> ways[] = {
      {"Avbryt", ModalDriver::clickButton("LMDButton2")},
      {"close box", ModalDriver::closeWindow()},
  };
  for (const auto& [how, action] : ways) {
    SCOPED_TRACE(how);
    std::string user = "old", password = "secret";
    runFinnlogging(user, password,
                   ModalDriver::all({ModalDriver::setText("LabeledEdit1", "new"), action}));
    EXPECT_EQ(user, "old");
    EXPECT_EQ(password, "secret");
  }
}

// Enter and Escape are sent first; the next step then requires the form to be still visible,
// proving neither key closed it.
TEST(Finnlogging, EnterAndEscDoNotCloseAndPasswordIsStarred) {
  std::string user, password;
  ModalDriver driver;
  bool openAfterKeys = false;
  QString shownPassword;
  driver.then(ModalDriver::all({ModalDriver::setText("LabeledEdit1", "u"), ModalDriver::pressEnter(),
                                ModalDriver::pressEscape(),
                                [&](QWidget* d) {
                                  openAfterKeys = d->isVisible();
                                  auto* pw = d->findChild<QLineEdit*>("LabeledEdit2");
                                  pw->setText("abc");
                                  // displayText shows what is drawn: three typed characters appear
                                  // as three asterisks.
                                  shownPassword = pw->displayText();
                                  support::saveScreenshot(d, "dialog_finnlogging");
                                },
                                ModalDriver::clickButton("LMDButton1")}));
  // The form runs directly rather than through runFinnlogging, so the key presses can be followed
  // by further steps in the same run.
  ui::Tfinnlogging form(user, password);
  form.exec();
  EXPECT_TRUE(openAfterKeys);
  EXPECT_EQ(shownPassword, "***");
  EXPECT_EQ(user, "u");
  EXPECT_EQ(password, "abc");
}

// One dialog object serves both runs, so the user name remembered from the first is present in the
// second.
TEST(JvLoginDialog, RemembersTheUserNameAndThenStartsInThePasswordField) {
  ui::JvLoginDialog dialog;
  std::vector<std::pair<std::string, std::string>> calls;
  // Records every call, so both the count and the arguments can be checked.
  dialog.onGetPassword = [&](const std::string& user, std::string& password) { calls.emplace_back(user, password); };

  // First run: empty user name, focus in it; Enter in the password field presses OK.
  {
    ModalDriver driver;
    std::string focus;
    driver.then(ModalDriver::all({[&](QWidget* d) {
                                    // No null guard here: a missing focus widget would crash the
                                    // step, so focus is required.
                                    focus = d->focusWidget()->objectName().toStdString();
                                    support::saveScreenshot(d, "dialog_login");
                                  },
                                  ModalDriver::setText("UserNameEdit", "ola"), ModalDriver::setText("PasswordEdit", "pw1"),
                                  [](QWidget* d) { d->findChild<QLineEdit*>("PasswordEdit")->setFocus(); },
                                  ModalDriver::pressEnter()}));
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(focus, "UserNameEdit");
    ASSERT_EQ(driver.seen().size(), 1u);
    const support::SeenDialog& seen = driver.seen()[0];
    EXPECT_EQ(seen.objectName, "TJvLoginForm");
    EXPECT_EQ(seen.title, "Innlogging Brenu Timing");
    EXPECT_TRUE(seen.shows("Application \"Brenu Vavava brikkesjekk\""));
    EXPECT_TRUE(seen.shows("&User name:"));
    EXPECT_TRUE(seen.shows("&Password:"));
    EXPECT_TRUE(seen.shows("Type your user name and password to enter the application"));
  }
  // Exactly one call, with the typed pair.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{{"ola", "pw1"}}));
  EXPECT_EQ(dialog.lastUserName(), "ola");

  // Second run: the name is remembered and the focus starts in the password field; Enter in
  // the user name field presses OK too.
  {
    ModalDriver driver;
    std::string focus, shownUser;
    driver.then(ModalDriver::all({[&](QWidget* d) {
                                    focus = d->focusWidget()->objectName().toStdString();
                                    shownUser = d->findChild<QLineEdit*>("UserNameEdit")->text().toStdString();
                                  },
                                  ModalDriver::setText("PasswordEdit", "pw2"),
                                  [](QWidget* d) { d->findChild<QLineEdit*>("UserNameEdit")->setFocus(); },
                                  ModalDriver::pressEnter()}));
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(focus, "PasswordEdit");
    EXPECT_EQ(shownUser, "ola");
  }
  // The last call carries the remembered name with the password retyped in this run.
  EXPECT_EQ(calls.back(), (std::pair<std::string, std::string>{"ola", "pw2"}));
}

// Neither way may call onGetPassword, and "kari" must not be remembered from a cancelled run.
TEST(JvLoginDialog, CancelAndEscCallNothingAndForgetNothing) {
  ui::JvLoginDialog dialog;
  int calls = 0;
  dialog.onGetPassword = [&](const std::string&, std::string&) { ++calls; };
  // Each answer gets its own driver on the same dialog.
  for (const ModalDriver::Action& answer : {ModalDriver::clickButton("CancelBtn"), ModalDriver::pressEscape()}) {
    ModalDriver driver;
    driver.then(ModalDriver::all({ModalDriver::setText("UserNameEdit", "kari"), answer}));
    EXPECT_FALSE(dialog.execute());
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(dialog.lastUserName(), "");
}

// OK with nothing typed still accepts and passes two empty strings, overwriting "x" and "y".
TEST(JvLoginDialog, OkWithEmptyFieldsGivesEmptyCredentials) {
  ui::JvLoginDialog dialog;
  std::string user = "x", password = "y";
  dialog.onGetPassword = [&](const std::string& u, std::string& p) {
    user = u;
    password = p;
  };
  ModalDriver driver;
  driver.then(ModalDriver::clickButton("OkBtn"));
  EXPECT_TRUE(dialog.execute());
  EXPECT_EQ(user, "");
  EXPECT_EQ(password, "");
}

TEST(JvLoginDialog, AltUAndAltPMoveToTheirFields) {
  ui::JvLoginDialog dialog;
  ModalDriver driver;
  std::string afterAltP, afterAltU;
  driver.then(ModalDriver::all({[&](QWidget* d) {
                                  // Keys are sent only once the dialog is the active window, so
                                  // they reach it.
                                  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                                  // Through the window, as the platform delivers keys, so that the
                                  // labels' shortcuts see them.
                                  QTest::keyClick(d->windowHandle(), Qt::Key_P, Qt::AltModifier);
                                  afterAltP = d->focusWidget()->objectName().toStdString();
                                  QTest::keyClick(d->windowHandle(), Qt::Key_U, Qt::AltModifier);
                                  afterAltU = d->focusWidget()->objectName().toStdString();
                                },
                                ModalDriver::clickButton("CancelBtn")}));
  EXPECT_FALSE(dialog.execute());
  EXPECT_EQ(afterAltP, "PasswordEdit");
  EXPECT_EQ(afterAltU, "UserNameEdit");
}

// An object whose event handler fails, as a window handler that lets an error escape.
class FailingReceiver : public QObject {
 public:
  // Only QEvent::User throws; every other event goes to the base class, so the object otherwise
  // behaves normally.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error(W("Ingen svar fra tjener"));
    return QObject::event(e);
  }
};

// Three failures are raised: a throw out of event(), then an int and a runtime_error through the
// two runGuarded forms. The driver holds one OK answer for each box.
TEST(StationApplication, ErrorEscapingAHandlerEndsInTheErrorBoxAndTheStationGoesOn) {
  // The running application must be a StationApplication, so its notify is the one delivering the
  // event.
  ASSERT_NE(qobject_cast<ui::StationApplication*>(QCoreApplication::instance()), nullptr);
  ModalDriver driver;
  driver.then(ModalDriver::clickButton("OK")).then(ModalDriver::clickButton("OK")).then(ModalDriver::clickButton("OK"));

  // Through the application's notify: an event handler throws.
  FailingReceiver receiver;
  // Qt's queue owns the posted event; it is delivered once qWaitFor spins the event loop.
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  // Through the guard the window logic wraps around its signal handlers.
  QPushButton button;
  int ranAfter = 0;
  QObject::connect(&button, &QPushButton::clicked, &button, [&] {
    ui::StationApplication::runGuarded([] { throw std::runtime_error("Feil i handler"); });
    ++ranAfter;
  });
  // click() emits pressed before clicked, so the int's box ("Ukjent feil.") comes before the "Feil
  // i handler." box.
  QObject::connect(&button, &QPushButton::pressed, &button, [] { ui::runGuarded([] { throw 42; }); });
  // Waiting until the first box is answered and closed fixes the order of the three boxes in
  // seen().
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.handled() >= 1 && QApplication::activeModalWidget() == nullptr; }));
  button.click();
  // done() holds once all three queued answers are used.
  ASSERT_TRUE(QTest::qWaitFor([&] { return driver.done() && QApplication::activeModalWidget() == nullptr; }));

  ASSERT_EQ(driver.seen().size(), 3u);
  EXPECT_EQ(driver.seen()[0].objectName, "ErrorBox");
  EXPECT_TRUE(driver.seen()[0].shows("Ingen svar fra tjener."));
  EXPECT_TRUE(driver.seen()[1].shows("Ukjent feil."));
  EXPECT_TRUE(driver.seen()[2].shows("Feil i handler."));
  EXPECT_EQ(ranAfter, 1);  // the guard returned and the handler went on

  // The event loop still delivers events afterwards.
  bool delivered = false;
  // A zero-delay timer firing shows the loop still runs after the exceptions.
  QTimer::singleShot(0, [&] { delivered = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return delivered; }));
}

}  // namespace
