// The serial port's error: the station's one exception type for every failed port operation.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "reader/SerialErrorKind.h"

namespace reader {

// The failed step of a port operation; the number travels with the error.
enum class ComPortFailure : int {
  Open = 1,
  Write = 2,
  Read = 3,
  LineSettings = 7,
  Timeouts = 8,
  QueueSizes = 9,
  QueuedCount = 10,
  ModemLines = 11,
};

// The operator-facing text of a failed step.
std::string_view comPortFailureText(ComPortFailure failure);

// what() reads "COM Port Error: " + failure text + " on " + port name. The platform code is the
// operating system's error number where it reported one (0 otherwise); it is never part of the text.
class EComPortExt : public std::runtime_error {
 public:
  EComPortExt(ComPortFailure failure, std::string_view portName, int platformCode,
              SerialErrorKind kind = SerialErrorKind::Other);

  ComPortFailure failure() const { return failure_; }
  int number() const { return static_cast<int>(failure_); }
  int platformCode() const { return platformCode_; }
  // Why the device could not be used, so that the operator can be told the fix.
  SerialErrorKind kind() const { return kind_; }

 private:
  ComPortFailure failure_;
  int platformCode_;
  SerialErrorKind kind_;
};

}  // namespace reader
