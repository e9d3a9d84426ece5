// JvLoginDialog: the login dialog component; each execute() shows the login form "TJvLoginForm"
// and remembers the last accepted user name.
//
// Object names of the form, for tests: the dialog "TJvLoginForm"; "AppIcon", "KeyImage",
// "AppTitleLabel", "HintLabel", "UserNameLabel", "PasswordLabel", "UserNameEdit",
// "PasswordEdit", "OkBtn", "CancelBtn".
#pragma once

#include <QObject>
#include <functional>
#include <string>

namespace ui {

class JvLoginDialog : public QObject {
  Q_OBJECT

 public:
  explicit JvLoginDialog(QObject* parent = nullptr);

  // Runs the form modally. "OK" (also Enter in either field) calls onGetPassword with the typed
  // user name and password, remembers the user name and returns true; "Cancel" or Esc returns
  // false without calling it.
  bool execute();

  // Called on "OK" before the dialog counts as accepted.
  std::function<void(const std::string& userName, std::string& password)> onGetPassword;

  // The user name last accepted (Windows-1252); shown in the user name field next time.
  const std::string& lastUserName() const { return lastUserName_; }

 private:
  std::string lastUserName_;
};

}  // namespace ui
