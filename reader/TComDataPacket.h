// The packet framer: cuts the received byte stream into packets between a start and a stop string.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace reader {

class PacketSource;

// Pure: no device, no event loop. A port hands it every received chunk through receive().
class TComDataPacket {
 public:
  TComDataPacket() = default;
  ~TComDataPacket();
  TComDataPacket(const TComDataPacket&) = delete;
  TComDataPacket& operator=(const TComDataPacket&) = delete;

  // Registers with the port (a TComPort) so that it hands over received bytes; nullptr unlinks.
  void setComPort(PacketSource* port);
  PacketSource* comPort() const { return port_; }

  const std::string& startString() const { return start_; }
  const std::string& stopString() const { return stop_; }
  // A different value empties the pending text; the same value changes nothing.
  void setStartString(std::string_view s);
  void setStopString(std::string_view s);

  // Pending text of this many bytes or more, with no complete packet in it, is dropped (0: never).
  std::size_t maxBufferSize() const { return maxBufferSize_; }
  void setMaxBufferSize(std::size_t size) { maxBufferSize_ = size; }

  // Called once per complete packet, in arrival order, with the bytes between the delimiters.
  std::function<void(TComDataPacket& sender, std::string_view packet)> OnPacket;

  // Appends a received chunk and hands on every packet completed by it. A start string inside a
  // frame drops the frame so far and starts a new one there. An error thrown by OnPacket
  // propagates after the framer's own state is consistent; later packets stay pending.
  void receive(std::string_view chunk);

  const std::string& pending() const { return pending_; }
  bool inPacket() const { return inPacket_; }

  // Port notifications; the framer takes no action on them.
  void portConnected() {}
  void portDisconnected() {}

 private:
  void process();
  void drop();
  std::string strip(std::string_view packet) const;

  PacketSource* port_ = nullptr;
  std::string start_;
  std::string stop_;
  std::size_t maxBufferSize_ = 1024;
  std::string pending_;
  bool inPacket_ = false;
  // Where the next search may begin: no match can start before it in the current pending text.
  std::size_t scanFrom_ = 0;
};

}  // namespace reader
