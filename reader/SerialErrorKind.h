// The small closed set of reasons a serial device cannot be used, beside the platform's own code.
#pragma once

namespace reader {

enum class SerialErrorKind {
  None,
  NotFound,    // no device under that path (unplugged, or a wrong device root)
  Permission,  // the user may not open the device (not in the group that owns it)
  Busy,        // another program holds the device
  Other,
};

// The kind of an operating-system error number (errno on Linux).
SerialErrorKind serialErrorKindOf(int platformCode);

}  // namespace reader
