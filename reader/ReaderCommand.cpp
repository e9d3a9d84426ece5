// The code command and the channel cycle.
#include "reader/ReaderCommand.h"

#include "formats/IntText.h"

namespace reader {

std::string codeCommand(std::string_view code) {
  std::string command = "/CD";
  command += code;
  command += '\r';
  return command;
}

std::string afterOpenCode(bool batteryVoltageOn) { return batteryVoltageOn ? "250" : "199"; }

std::int32_t nextChannel(std::string_view caption) {
  const std::int32_t current = formats::textToInt(caption, 250);
  // Compared before adding, so that the largest integer wraps instead of overflowing.
  return current >= 254 ? 250 : current + 1;
}

}  // namespace reader
