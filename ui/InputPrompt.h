// The input prompt: a small modal dialog asking for one line of text.
//
// Object names, for tests that drive it: the dialog "InputQuery", its label "Prompt", its edit
// "Value", and the buttons "OkButton" and "CancelButton".
#pragma once

#include <string>

namespace ui {

// Shows the prompt with `caption` as title, `prompt` above a one-line edit (at most 255
// characters) holding `value` wholly selected. Returns true when "OK" closed it; `value` is
// changed only then (Cancel, Esc and the close box leave it as passed in).
bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value);

}  // namespace ui
