// What a packet framer needs of the port it is linked to: being handed the received bytes.
#pragma once

namespace reader {

class TComDataPacket;

// Kept apart from the port so that the framer, a pure class, does not depend on the device layer.
class PacketSource {
 public:
  // Framers are linked for the source's life; the source does not own them.
  virtual void link(TComDataPacket* framer) = 0;
  virtual void unlink(TComDataPacket* framer) = 0;

 protected:
  ~PacketSource() = default;
};

}  // namespace reader
