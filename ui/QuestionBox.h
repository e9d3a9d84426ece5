// The question box: a yes/no question titled with the application title, answered "Ja" or "Nei".
//
// Object names, for tests: the dialog "QuestionBox", its buttons "JaButton" and "NeiButton".
#pragma once

#include <string>

namespace ui {

// Asks `text` (Windows-1252); true when the operator answers "Ja". "Nei", Esc and the close box
// answer no, and "Nei" has the focus, so a stray Enter does not say yes.
bool askYesNo(const std::string& text);

}  // namespace ui
