// libFuzzer target for the reader's bytes: the packet framer over arbitrary chunking, and the
// field extraction of every packet it hands on. The framer is never linked to a port here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "reader/ReaderPacket.h"
#include "reader/TComDataPacket.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkFields(std::string_view packet) {
  const reader::ReaderPacket p = reader::readReaderPacket(packet);
  check(p.code.size() <= 3);
  if (p.realNumber) check(p.realNumber->size() <= 7);
  if (p.chipNumber) {
    check(p.chipNumber->size() <= 7);
    check(p.chipNumber->find('\t') == std::string::npos);
  }
  if (p.voltage) check(*p.voltage >= -99 && *p.voltage <= 999);
  check(!p.info || (!p.realNumber && !p.chipNumber && !p.voltage));
}

std::vector<std::string> frame(std::string_view data, const std::vector<std::size_t>& cuts, std::size_t limit,
                               std::string* pending) {
  reader::TComDataPacket framer;
  framer.setMaxBufferSize(limit);
  framer.setStartString("\x02");
  framer.setStopString("\x03\r\n");
  std::vector<std::string> packets;
  framer.OnPacket = [&](reader::TComDataPacket&, std::string_view p) {
    check(p.find("\x03\r\n") == std::string_view::npos);
    checkFields(p);
    packets.emplace_back(p);
  };
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    framer.receive(data.substr(at, cut - at));
    if (limit > 0) check(framer.pending().size() < limit);
    at = cut;
  }
  framer.receive(data.substr(at));
  *pending = framer.pending();
  return packets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the chunking; the rest is the stream.
  const unsigned step = bytes[0] % 16 + 1;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  checkFields(data);

  std::vector<std::size_t> cuts;
  for (std::size_t at = step; at < data.size(); at += step + (at % 3)) cuts.push_back(at);

  // Without a drop limit, the chunking must not change what is handed on.
  std::string wholePending, chunkedPending;
  const auto whole = frame(data, {}, 0, &wholePending);
  const auto chunked = frame(data, cuts, 0, &chunkedPending);
  check(whole == chunked);
  check(wholePending == chunkedPending);

  // With a small limit the drop is exercised; its own invariants are checked inside.
  std::string limitedPending;
  frame(data, cuts, 64, &limitedPending);
  return 0;
}
