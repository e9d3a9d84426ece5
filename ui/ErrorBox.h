// The error box: where every failure that no handler catches is shown to the operator.
//
// Object names, for tests: the dialog "ErrorBox", its button "OkButton".
#pragma once

#include <string>

namespace ui {

// The text shown for `message`: a period is appended when the last character sorts after "."
// (so "abc" becomes "abc." and "42" "42.", while "abc." and "abc!" stay as they are).
std::string errorBoxText(std::string message);

// Shows errorBoxText(message) (Windows-1252) titled with the application title, with the error
// icon and one "OK"; returns when the operator presses it.
void showError(const std::string& message);

}  // namespace ui
