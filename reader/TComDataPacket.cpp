// The packet framer: the framing rule, delimiter stripping and the drop of over-long pending text.
#include "reader/TComDataPacket.h"

#include <algorithm>

#include "reader/PacketSource.h"

namespace reader {

TComDataPacket::~TComDataPacket() { setComPort(nullptr); }

void TComDataPacket::setComPort(PacketSource* port) {
  if (port == port_) return;
  if (port_) port_->unlink(this);
  port_ = port;
  if (port_) port_->link(this);
}

void TComDataPacket::setStartString(std::string_view s) {
  if (s == start_) return;
  start_ = std::string(s);
  drop();
}

void TComDataPacket::setStopString(std::string_view s) {
  if (s == stop_) return;
  stop_ = std::string(s);
  drop();
}

void TComDataPacket::drop() {
  pending_.clear();
  inPacket_ = false;
  scanFrom_ = 0;
}

std::string TComDataPacket::strip(std::string_view packet) const {
  if (packet.substr(0, start_.size()) == start_) packet.remove_prefix(start_.size());
  if (!stop_.empty() && packet.size() >= stop_.size() &&
      packet.find(stop_) == packet.size() - stop_.size()) {
    packet.remove_suffix(stop_.size());
  }
  return std::string(packet);
}

void TComDataPacket::receive(std::string_view chunk) {
  if (stop_.empty()) {
    // Without a stop condition every chunk is a packet by itself.
    if (OnPacket) OnPacket(*this, chunk);
    return;
  }
  pending_.append(chunk);
  // The length check runs however processing ends, an error in OnPacket included.
  struct LengthCheck {
    TComDataPacket& self;
    ~LengthCheck() {
      if (self.maxBufferSize_ > 0 && self.pending_.size() >= self.maxBufferSize_) self.drop();
    }
  } check{*this};
  process();
}

void TComDataPacket::process() {
  // No match of either delimiter can begin before `scanFrom_` in the current pending text.
  const std::size_t longest = std::max(start_.size(), stop_.size());
  for (;;) {
    if (!inPacket_) {
      const std::size_t p = pending_.find(start_, scanFrom_);
      if (p == std::string::npos) {
        // A start string may straddle the next chunk.
        scanFrom_ = pending_.size() >= start_.size() ? pending_.size() - start_.size() + 1 : 0;
        return;
      }
      inPacket_ = true;
      if (p > 0) pending_.erase(0, p);  // unframed bytes are discarded
      scanFrom_ = start_.size();
    }
    const std::size_t from = std::max(scanFrom_, start_.size());
    const std::size_t s = pending_.find(stop_, from);
    // A new start string before the end of the frame means the frame was cut short (line noise,
    // a reader reset): what came before it can only be a broken packet, and reading it would
    // take a field from the noise and the rest from the next chip. Begin again at the new start.
    const std::size_t restart = pending_.find(start_, from);
    if (restart != std::string::npos && (s == std::string::npos || restart < s)) {
      pending_.erase(0, restart);  // the broken frame is discarded like unframed bytes
      scanFrom_ = start_.size();
      continue;
    }
    if (s == std::string::npos) {
      const std::size_t tail = pending_.size() >= longest ? pending_.size() - longest + 1 : 0;
      scanFrom_ = std::max(tail, start_.size());
      return;
    }
    const std::size_t end = s + stop_.size();
    const std::string packet = strip(std::string_view(pending_).substr(0, end));
    pending_.erase(0, end);
    inPacket_ = false;
    scanFrom_ = 0;
    if (OnPacket) OnPacket(*this, packet);
  }
}

}  // namespace reader
