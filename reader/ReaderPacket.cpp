// Field extraction from one reader packet.
#include "reader/ReaderPacket.h"

#include "formats/IntText.h"

namespace reader {

namespace {
// Up to `count` characters from `pos`, fewer when the packet ends sooner.
std::string_view after(std::string_view packet, std::size_t pos, std::size_t count) {
  if (pos >= packet.size()) return {};
  return packet.substr(pos, count);
}
}  // namespace

ReaderPacket readReaderPacket(std::string_view packet) {
  ReaderPacket result;
  if (packet.find("IECU") != std::string_view::npos) {
    result.info = true;
    const std::size_t c = packet.find("\tC");
    // Without the marker the code is taken from the second character, as the reader link always
    // did; such a packet is not expected from a real reader.
    result.code = std::string(after(packet, c == std::string_view::npos ? 1 : c + 2, 3));
    return result;
  }

  if (const std::size_t s = packet.find('S'); s != std::string_view::npos) {
    result.realNumber = std::string(after(packet, s + 1, 7));
  }
  if (const std::size_t n = packet.find('N'); n != std::string_view::npos) {
    std::string_view number = after(packet, n + 1, 7);
    if (const std::size_t tab = number.find('\t'); tab != std::string_view::npos) {
      number = number.substr(0, tab);
    }
    result.chipNumber = std::string(number);
    if (const std::size_t v = packet.find("\tV"); v != std::string_view::npos) {
      result.voltage = formats::textToInt(after(packet, v + 2, 3));
    }
  }
  return result;
}

}  // namespace reader
