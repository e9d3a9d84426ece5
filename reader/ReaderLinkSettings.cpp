// The reader link's before-open settings.
#include "reader/ReaderLinkSettings.h"

#include "reader/TComDataPacket.h"
#include "reader/TComPort.h"

namespace reader {

// InputSize and OutputSize are read by TComPort::open right after its before-open hook, so values
// set here reach the device on that same open.
void applyReaderLinkSettings(TComPort& port, TComDataPacket& framer) {
  port.InputSize = ReaderQueueSize;
  port.OutputSize = ReaderQueueSize;
  framer.setMaxBufferSize(ReaderMaxBufferSize);
  framer.setStartString(ReaderStartString);
  framer.setStopString(ReaderStopString);
}

}  // namespace reader
