// ModalDriver: answers the modal dialogs that code under test opens, so that a test can run a
// handler that blocks in QDialog::exec() and still go on.
//
// Usage: each action queued with then() answers ONE dialog, the first action the next modal
// dialog that appears, the second the dialog after that, and so on. To do several things to one
// dialog, combine them with all():
//
//   support::ModalDriver driver;
//   driver.then(support::ModalDriver::all({support::ModalDriver::setText("Value", "4711"),
//                                          support::ModalDriver::clickButton("OkButton")}))
//       .then(support::ModalDriver::clickButton("OK"));   // answers a second dialog, if one comes
//   bool ok = ui::inputQuery("Vavava", "Angi kode", value);  // returns once OK is clicked
//   EXPECT_EQ(driver.handled(), 1);
//   EXPECT_EQ(driver.seen()[0].title, "Vavava");
//
// Keep the driver alive for as long as the code under test may open dialogs; construct it
// before the call that blocks.
//
// How it works: a QTimer polls QApplication::activeModalWidget() every few milliseconds; timers
// run inside the dialog's own event loop. When a visible modal widget appears that has not been
// answered yet, the driver records what it shows (SeenDialog) and runs the next queued action on
// it. A modal dialog that appears when no action is left is recorded too and, after
// `unansweredTimeoutMs`, rejected so that a test fails instead of hanging; unanswered() then
// counts it. The driver stops polling when it is destroyed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

namespace support {

// What a modal dialog showed when the driver found it.
struct SeenDialog {
  QString objectName;  // the dialog's objectName
  QString className;   // its class, e.g. "QMessageBox"
  QString title;       // window title
  // The texts of its labels (the message of a message box included), edits and buttons, in the
  // order of the object tree; button texts keep their "&".
  QStringList texts;
  QString focusName;   // objectName of the dialog's focus widget when found (empty if none)

  // True when one of `texts` equals `text`.
  bool shows(const QString& text) const { return texts.contains(text); }
};

class ModalDriver : public QObject {
 public:
  using Action = std::function<void(QWidget* dialog)>;

  explicit ModalDriver(int pollMs = 5, int unansweredTimeoutMs = 3000);
  ~ModalDriver() override;

  // Queues `action` for the next modal dialog not yet answered.
  ModalDriver& then(Action action);

  // Dialogs answered by a queued action, and dialogs that found none (rejected after the timeout).
  int handled() const { return handled_; }
  int unanswered() const { return unanswered_; }
  // Every dialog found, in order (answered and unanswered).
  const std::vector<SeenDialog>& seen() const { return seen_; }
  // True when every queued action has run.
  bool done() const { return actions_.empty(); }

  // --- Ready-made actions. Names are objectNames of the dialog's children. ---

  // Sets the text of the QLineEdit named `editName` (as if typed: the whole text is replaced).
  static Action setText(const QString& editName, const QString& text);
  // Clicks, with a real mouse press and release, the button whose objectName is `name`, or
  // failing that whose text without "&" is `name` (e.g. "OK" of a message box).
  static Action clickButton(const QString& name);
  // Sends a key press and release to the dialog's focus widget (the dialog if none).
  static Action pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  static Action pressEscape() { return pressKey(Qt::Key_Escape); }
  static Action pressEnter() { return pressKey(Qt::Key_Return); }
  // Closes the dialog as the close box of its frame does.
  static Action closeWindow();
  // Runs several actions on the same dialog, in order.
  static Action all(std::initializer_list<Action> actions);

 private:
  void poll();
  static SeenDialog describe(QWidget* dialog);

  QTimer timer_;
  std::deque<Action> actions_;
  std::vector<SeenDialog> seen_;
  QPointer<QWidget> current_;  // the modal widget last found
  qint64 foundAtMs_ = 0;       // when an unanswered dialog was found
  bool currentAnswered_ = false;
  int handled_ = 0;
  int unanswered_ = 0;
  int unansweredTimeoutMs_;
};

}  // namespace support
