// The one command the station sends the reader (set the ECU code) and the channel cycle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reader {

// "/CD" + code + CR; the code is sent as given, not validated.
std::string codeCommand(std::string_view code);

// The code sent after every open and on a switch click: "250" with the battery voltage switch
// on, "199" with it off.
std::string afterOpenCode(bool batteryVoltageOn);

// The channel after the one a caption shows: +1, wrapping above 254 to 250. A caption that is
// not an integer counts as 250.
std::int32_t nextChannel(std::string_view caption);

}  // namespace reader
