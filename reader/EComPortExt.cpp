// The serial port's error: message text and failure numbers.
#include "reader/EComPortExt.h"

namespace reader {

// Maps each failed step to its fixed operator text; the returned views point at string literals,
// so they stay valid for the whole program.
std::string_view comPortFailureText(ComPortFailure failure) {
  switch (failure) {
    case ComPortFailure::Open: return "Unable to open com port";
    case ComPortFailure::Write: return "WriteFile function failed";
    case ComPortFailure::Read: return "ReadFile function failed";
    case ComPortFailure::LineSettings: return "SetCommState function failed";
    case ComPortFailure::Timeouts: return "SetCommTimeouts failed";
    case ComPortFailure::QueueSizes: return "SetupComm function failed";
    case ComPortFailure::QueuedCount: return "ClearCommError function failed";
    case ComPortFailure::ModemLines: return "GetCommModemStatus function failed";
  }
  // Reached only when the value matches no enumerator, for example an integer such as 4 cast to
  // ComPortFailure.
  return "Unknown error";
}

namespace {
// Builds the what() text: ComPortFailure::Read on port "COM3" gives "COM Port Error: ReadFile
// function failed on COM3".
std::string message(ComPortFailure failure, std::string_view portName) {
  std::string text = "COM Port Error: ";
  text += comPortFailureText(failure);
  text += " on ";
  text += portName;
  return text;
}
}  // namespace

EComPortExt::EComPortExt(ComPortFailure failure, std::string_view portName, int platformCode,
                         SerialErrorKind kind)
    : std::runtime_error(message(failure, portName)),
      failure_(failure),
      platformCode_(platformCode),
      kind_(kind) {}

}  // namespace reader
