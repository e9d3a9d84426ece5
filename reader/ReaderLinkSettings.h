// The reader link's own settings, applied at the start of every open of the reader's port.
#pragma once

#include <string_view>

namespace reader {

class TComPort;
class TComDataPacket;

inline constexpr int ReaderQueueSize = 64000;
inline constexpr std::size_t ReaderMaxBufferSize = 102400;
inline constexpr std::string_view ReaderStartString = "\x02";
inline constexpr std::string_view ReaderStopString = "\x03\r\n";

// Queue sizes 64000, framer limit 102400, framing STX ... ETX CR LF. Setting the same framing
// again keeps the framer's pending text, so a packet split across a reopen still arrives.
void applyReaderLinkSettings(TComPort& port, TComDataPacket& framer);

}  // namespace reader
