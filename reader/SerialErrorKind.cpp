// The kind of an operating-system error number.
#include "reader/SerialErrorKind.h"

#include <cerrno>

namespace reader {

// Zero maps to None and the four missing-path or missing-device codes map to NotFound; any code
// not listed, negative ones included, maps to Other.
SerialErrorKind serialErrorKindOf(int platformCode) {
  switch (platformCode) {
    case 0: return SerialErrorKind::None;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO: return SerialErrorKind::NotFound;
    case EACCES:
    case EPERM: return SerialErrorKind::Permission;
    case EBUSY: return SerialErrorKind::Busy;
    default: return SerialErrorKind::Other;
  }
}

}  // namespace reader
