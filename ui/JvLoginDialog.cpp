// JvLoginDialog: the login dialog component and its form.
#include "ui/JvLoginDialog.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "ui/Fonts.h"
#include "ui/Image.h"
#include "ui/MessageBox.h"
#include "ui/Pictures.h"
#include "ui/StarPasswordStyle.h"
#include "ui/Text.h"

namespace ui {

namespace {

QLabel* fixedLabel(const QString& name, const QString& text, const QRect& bounds, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(bounds);
  label->setContentsMargins(0, 0, 0, 0);
  // Liberation Sans runs a little wider than the dialog font the sizes were made for; a text
  // that would be cut at the label's fixed edge is narrowed just enough to fit.
  const int needed = label->fontMetrics().horizontalAdvance(text);
  if (needed > bounds.width()) {
    QFont narrower = label->font();
    narrower.setStretch(std::max(85, bounds.width() * 100 / needed));
    label->setFont(narrower);
  }
  return label;
}

}  // namespace

JvLoginDialog::JvLoginDialog(QObject* parent) : QObject(parent) {}

bool JvLoginDialog::execute() {
  // No parent: the form is a window of its own with its own taskbar button.
  QDialog form;
  form.setObjectName(QStringLiteral("TJvLoginForm"));
  form.setWindowTitle(QStringLiteral("Innlogging Brenu Timing"));
  // A dialog frame without caption buttons that stays above other windows.
  form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  form.setFont(stationFont(8));
  form.setFixedSize(442, 124);

  auto* appIcon = new Image(&form);
  appIcon->setObjectName(QStringLiteral("AppIcon"));
  appIcon->setGeometry(14, 12, 32, 32);
  const QIcon windowIcon = QApplication::windowIcon();
  appIcon->setPicture(windowIcon.isNull() ? pictures::applicationIcon32() : windowIcon.pixmap(32, 32));
  auto* keyImage = new Image(&form);
  keyImage->setObjectName(QStringLiteral("KeyImage"));
  keyImage->setGeometry(10, 15, 32, 32);
  keyImage->setPicture(pictures::key32());

  fixedLabel(QStringLiteral("AppTitleLabel"),
             QStringLiteral("Application \"") + toQt(applicationTitle()) + QStringLiteral("\""),
             QRect(64, 12, 285, 13), &form);
  fixedLabel(QStringLiteral("HintLabel"),
             QStringLiteral("Type your user name and password to enter the application"),
             QRect(64, 31, 285, 13), &form);
  QLabel* userNameLabel =
      fixedLabel(QStringLiteral("UserNameLabel"), QStringLiteral("&User name:"), QRect(64, 64, 105, 13), &form);
  QLabel* passwordLabel =
      fixedLabel(QStringLiteral("PasswordLabel"), QStringLiteral("&Password:"), QRect(64, 96, 105, 13), &form);

  auto* userName = new QLineEdit(&form);
  userName->setObjectName(QStringLiteral("UserNameEdit"));
  userName->setGeometry(172, 60, 169, 21);
  userName->setText(toQt(lastUserName_));
  auto* password = new QLineEdit(&form);
  password->setObjectName(QStringLiteral("PasswordEdit"));
  password->setGeometry(172, 92, 169, 21);
  password->setMaxLength(32767);  // Qt's ceiling; no limit of the form's own
  StarPasswordStyle::apply(password);
  userNameLabel->setBuddy(userName);
  passwordLabel->setBuddy(password);

  auto* ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setObjectName(QStringLiteral("OkBtn"));
  ok->setGeometry(356, 12, 77, 25);
  ok->setDefault(true);  // Enter in either field presses it
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  cancel->setGeometry(356, 44, 77, 25);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);  // Esc rejects too

  QWidget::setTabOrder(userName, password);
  QWidget::setTabOrder(password, ok);
  QWidget::setTabOrder(ok, cancel);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));
  }
  // The password field when a user name is already there, else the user name field.
  (userName->text().isEmpty() ? userName : password)->setFocus(Qt::OtherFocusReason);

  if (form.exec() != QDialog::Accepted) return false;
  const std::string typedUser = fromQt(userName->text());
  std::string typedPassword = fromQt(password->text());
  if (onGetPassword) onGetPassword(typedUser, typedPassword);
  lastUserName_ = typedUser;
  return true;
}

}  // namespace ui
