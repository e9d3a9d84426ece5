// The serial device layer: the one internal interface between the port and the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "reader/SerialErrorKind.h"

namespace reader {

// Line settings the port applies after every open.
struct SerialLineSettings {
  std::int32_t baudRate = 115200;
  int dataBits = 8;
  bool parity = false;    // no parity, no parity checking, no error-character replacement
  int stopBits = 1;
  bool flowControl = false;  // neither hardware nor XON/XOFF
  bool dtrActive = false;    // DTR and RTS are held inactive
  bool rtsActive = false;
};

// Total write time-out: multiplier per byte plus a constant, in milliseconds.
struct SerialTimeouts {
  int readInterval = 1000;
  int readTotalMultiplier = 1000;
  int readTotalConstant = 1000;
  int writeTotalMultiplier = 1000;
  int writeTotalConstant = 1000;
};

// What the port needs of a platform. Every call happens on the user-interface thread; the
// callbacks are invoked from that thread's event loop. A failing call returns false (or a negative
// count) and leaves the operating system's error number in lastPlatformCode().
class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // Opens the device exclusively for reading and writing.
  virtual bool open(const std::string& devicePath) = 0;
  virtual bool isOpen() const = 0;
  // Clears both queues and closes; a no-op when closed.
  virtual void close() = 0;

  virtual bool applyQueueSizes(int inputSize, int outputSize) = 0;
  virtual bool applyLineSettings(const SerialLineSettings& settings) = 0;
  virtual bool applyTimeouts(const SerialTimeouts& timeouts) = 0;

  // Bytes received and not yet read; negative on failure.
  virtual std::int64_t bytesAvailable() = 0;
  // Reads up to `max` queued bytes; false on failure.
  virtual bool read(std::string& into, std::int64_t max) = 0;
  // Writes all bytes and waits for completion or the write time-out; the count written, or
  // negative when the write could not be started.
  virtual std::int64_t write(std::string_view bytes) = 0;

  // Calls onReadyRead again later from the event loop (bytes whose delivery was held back).
  virtual void postReadyRead() = 0;

  virtual int lastPlatformCode() const = 0;
  // Why the last failing call failed, as far as the device layer can tell.
  virtual SerialErrorKind lastErrorKind() const { return serialErrorKindOf(lastPlatformCode()); }

  // Received bytes are waiting.
  std::function<void()> onReadyRead;
  // The device vanished while open (unplugged); delivered from the event loop, never from inside
  // another device call.
  std::function<void(int platformCode)> onDeviceLost;
};

// The device layer of the platform the station is built for.
std::unique_ptr<SerialDevice> makePlatformSerialDevice();

// The device path opened for a port name: "\\.\" + name on Windows; elsewhere the name under the
// device root (BRIKKESJEKK_DEV_ROOT, default /dev), or the name itself when it is an absolute path.
std::string serialDevicePath(std::string_view portName);

}  // namespace reader
