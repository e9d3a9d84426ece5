// The reader's serial port: fixed settings, open and close sequence, receive dispatch, blocking write.
#pragma once

#include <functional>
#include <memory>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/EComPortExt.h"
#include "reader/PacketSource.h"
#include "reader/SerialDevice.h"

namespace reader {

class TComDataPacket;

// Lives on the user-interface thread. Received bytes are read in the event loop and handed to the
// linked framers; while a hand-over (or a write) is running, further bytes wait in the device's
// queue and are handed on when it returns, so framers and packet handlers never re-enter.
class TComPort final : public PacketSource {
 public:
  explicit TComPort(std::unique_ptr<SerialDevice> device = makePlatformSerialDevice());
  ~TComPort();
  TComPort(const TComPort&) = delete;
  TComPort& operator=(const TComPort&) = delete;

  // No-op when open. Otherwise: before-open step, open the device, apply queue sizes, line
  // settings and time-outs (a failure there closes the handle again), start receiving, then the
  // after-open step, whose errors leave the port open and propagate. Raises EComPortExt.
  void open();
  // No-op when closed. Clears both queues and closes the handle; pending framer text is kept.
  void close();
  bool connected() const { return open_; }

  const std::string& port() const { return portName_; }
  // Same name: nothing. Another name: stored; an open port is closed and opened under it.
  void setPort(std::string_view name);

  // Writes all bytes, blocking until done or the write time-out; returns the count written.
  // Raises EComPortExt "WriteFile function failed" when the port is closed or the write fails.
  int WriteStr(std::string_view text);

  // Driver queue sizes applied at the next open.
  int InputSize = 1024;
  int OutputSize = 1024;
  SerialLineSettings LineSettings;
  SerialTimeouts Timeouts;

  // The station's hooks, run at the start of every open and after every successful open.
  std::function<void(TComPort&)> OnBeforeOpen;
  std::function<void(TComPort&)> OnAfterOpen;
  // The device vanished while open (unplugged). The port has already been closed.
  std::function<void(TComPort&, const EComPortExt&)> OnDeviceLost;
  // An error escaped a framer's packet handler during receive dispatch. Without a hook it is
  // written to the debug output. Reception goes on either way.
  std::function<void(TComPort&, std::exception_ptr)> OnDispatchError;

  // While held (counted), received bytes and the loss of the device wait, as during a handler:
  // each arrival is read at once and kept, and OnHeldArrival is told. releaseOne() hands on the
  // oldest of them; the last release() hands on whatever is left, in the order it came. The
  // station holds the port while it waits for a request or a command pause.
  void hold() { ++held_; }
  void release();
  bool releaseOne();
  // Something arrived while held and waits for release().
  bool holdingData() const { return held_ > 0 && (!heldArrivals_.empty() || deferred_); }
  std::function<void()> OnHeldArrival;

  // Framers still linked when the port goes are unlinked, so that none keeps a dangling port.
  void link(TComDataPacket* framer) override;
  void unlink(TComDataPacket* framer) override;

 private:
  void dispatchReceived();
  void deviceLost(int platformCode);
  [[noreturn]] void fail(ComPortFailure failure, int platformCode,
                         SerialErrorKind kind = SerialErrorKind::Other);

  std::unique_ptr<SerialDevice> device_;
  std::vector<TComDataPacket*> framers_;
  std::string portName_ = "COM1";
  bool open_ = false;
  int busy_ = 0;          // > 0 while a hand-over or a write runs
  bool deferred_ = false;  // bytes arrived while busy or held
  int held_ = 0;           // > 0 while the station holds the port
  // What arrived while held, oldest first: a chunk of bytes, or the device's loss.
  struct HeldArrival {
    std::string bytes;
    std::optional<int> lostCode;
  };
  std::deque<HeldArrival> heldArrivals_;
  bool lossHeld_ = false;
  void handOn(const std::string& chunk);
};

}  // namespace reader
