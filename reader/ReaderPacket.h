// Field extraction from one reader packet: reader info packets and chip packets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace reader {

// Battery voltage figures at or above this are sufficient.
inline constexpr std::int32_t VoltageThreshold = 295;

// What one packet asks of the window. Fields are found by the first occurrence of their marker.
struct ReaderPacket {
  // The packet holds "IECU": a reader info packet, which only reports the reader's code.
  bool info = false;
  // Info packet: the 3 characters after the first TAB "C" (fewer at the end of the packet).
  std::string code;

  // Chip packet: the 7 characters after the first "S", unchanged.
  std::optional<std::string> realNumber;
  // Chip packet: the 7 characters after the first "N", cut before a TAB among them.
  std::optional<std::string> chipNumber;
  // Chip packet with an N field: the 3 characters after the first TAB "V" as a decimal integer
  // (0 when they are not one). Absent without an N field or without the marker.
  std::optional<std::int32_t> voltage;

  // A chip packet with an S or an N field starts the check.
  bool startsCheck() const { return !info && (realNumber || chipNumber); }
};

ReaderPacket readReaderPacket(std::string_view packet);

inline bool voltageSufficient(std::int32_t voltage) { return voltage >= VoltageThreshold; }

}  // namespace reader
