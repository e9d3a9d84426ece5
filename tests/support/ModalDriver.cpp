// ModalDriver: answers the modal dialogs that code under test opens.
#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace support {

// Polling starts as soon as the driver is built. Because the lambda is connected with this as
// context, it cannot run once the driver is destroyed.
ModalDriver::ModalDriver(int pollMs, int unansweredTimeoutMs) : unansweredTimeoutMs_(unansweredTimeoutMs) {
  timer_.setInterval(pollMs);
  connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
  timer_.start();
}

ModalDriver::~ModalDriver() { timer_.stop(); }

ModalDriver& ModalDriver::then(Action action) {
  actions_.push_back(std::move(action));
  return *this;
}

// findChildren searches the whole subtree in object-tree order. Labels with empty text are
// skipped, but edits and buttons are listed even when empty, so indexes into texts depend on this.
SeenDialog ModalDriver::describe(QWidget* dialog) {
  SeenDialog seen;
  seen.objectName = dialog->objectName();
  seen.className = QString::fromLatin1(dialog->metaObject()->className());
  seen.title = dialog->windowTitle();
  const QList<QWidget*> children = dialog->findChildren<QWidget*>();
  for (QWidget* w : children) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->text().isEmpty()) seen.texts << label->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      seen.texts << edit->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      seen.texts << button->text();
    }
  }
  if (QWidget* focus = dialog->focusWidget()) seen.focusName = focus->objectName();
  return seen;
}

void ModalDriver::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // A modal widget that exists but is hidden is ignored until it is shown.
  if (modal == nullptr || !modal->isVisible()) return;
  // A dialog is recorded only on the first poll that finds it. current_ is a QPointer, so once the
  // previous dialog is destroyed it compares as null and the next one counts as new.
  if (modal != current_) {
    current_ = modal;
    currentAnswered_ = false;
    foundAtMs_ = QDateTime::currentMSecsSinceEpoch();
    seen_.push_back(describe(modal));
    // Actions are consumed in queue order. The dialog is marked answered before its action runs,
    // so the timeout below never touches it.
    if (!actions_.empty()) {
      Action action = std::move(actions_.front());
      actions_.pop_front();
      currentAnswered_ = true;
      ++handled_;
      // Run outside the timer's own slot so that an action may start a nested loop itself.
      QTimer::singleShot(0, modal, [modal, action] { action(modal); });
    }
    // Returning here means the timeout check first applies on a later poll.
    return;
  }
  // The timeout is measured from when the dialog was found. With the defaults, a dialog without an
  // action is closed after about 3000 ms, checked every 5 ms.
  if (!currentAnswered_ && QDateTime::currentMSecsSinceEpoch() - foundAtMs_ > unansweredTimeoutMs_) {
    // Nobody expected this dialog: close it so that the test fails rather than hangs.
    currentAnswered_ = true;
    ++unanswered_;
    // reject() makes a blocking exec() return Rejected. A modal widget that is not a QDialog is
    // only closed.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
  }
}

ModalDriver::Action ModalDriver::setText(const QString& editName, const QString& text) {
  return [editName, text](QWidget* dialog) {
    // The lookup is by objectName anywhere below the dialog. When it is missing, a failure is
    // recorded and the dialog is left as it is.
    auto* edit = dialog->findChild<QLineEdit*>(editName);
    if (edit == nullptr) {
      ADD_FAILURE() << "no edit named " << editName.toStdString() << " in " << dialog->objectName().toStdString();
      return;
    }
    edit->setText(text);
  };
}

ModalDriver::Action ModalDriver::clickButton(const QString& name) {
  return [name](QWidget* dialog) {
    // The objectName match is tried first. The text match then takes the first button in tree
    // order whose text equals name once every "&" is removed, so "&OK" matches "OK".
    auto* button = dialog->findChild<QAbstractButton*>(name);
    if (button == nullptr) {
      for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (text == name) {
          button = b;
          break;
        }
      }
    }
    if (button == nullptr) {
      ADD_FAILURE() << "no button " << name.toStdString() << " in " << dialog->objectName().toStdString();
      return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
  };
}

ModalDriver::Action ModalDriver::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  return [key, modifiers](QWidget* dialog) {
    // Keys go where the dialog's focus is, so pressing Enter triggers whatever that widget does
    // with Return.
    QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key, modifiers);
  };
}

ModalDriver::Action ModalDriver::closeWindow() {
  return [](QWidget* dialog) { dialog->close(); };
}

ModalDriver::Action ModalDriver::all(std::initializer_list<Action> actions) {
  // The actions are copied out of the initializer_list, whose storage ends with this call. The
  // QPointer stops the sequence when an earlier action has destroyed the dialog.
  std::vector<Action> list(actions);
  return [list](QWidget* dialog) {
    QPointer<QWidget> alive(dialog);
    for (const Action& a : list) {
      if (!alive) return;
      a(dialog);
    }
  };
}

}  // namespace support
