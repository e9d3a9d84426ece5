// The message box: an informational note titled with the application title, no icon, one "OK".
//
// Object names, for tests: the dialog "MessageBox", its button "OkButton".
#pragma once

#include <string>

namespace ui {

// The application title shown on the message and error boxes (Windows-1252).
std::string applicationTitle();

// Shows `text` (Windows-1252) and returns when the operator presses "OK".
void showMessage(const std::string& text);

}  // namespace ui
