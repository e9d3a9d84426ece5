// What an operator does at the station, for the window tests that drive it with real keys.
#pragma once

#include <string>

namespace ui {
class Edit;
}

namespace support {

// Enters `field` afresh, replaces its text by typing `text` key by key and presses Enter.
void typeAndEnter(ui::Edit* field, const std::string& text);

}  // namespace support
