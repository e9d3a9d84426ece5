// The serial device layer over QSerialPort (Linux, macOS and Windows alike).
#pragma once

#include <QSerialPort>

#include "reader/SerialDevice.h"

namespace reader {

class QtSerialDevice final : public SerialDevice {
 public:
  QtSerialDevice();
  ~QtSerialDevice() override;

  bool open(const std::string& devicePath) override;
  bool isOpen() const override;
  void close() override;

  bool applyQueueSizes(int inputSize, int outputSize) override;
  bool applyLineSettings(const SerialLineSettings& settings) override;
  bool applyTimeouts(const SerialTimeouts& timeouts) override;

  std::int64_t bytesAvailable() override;
  bool read(std::string& into, std::int64_t max) override;
  std::int64_t write(std::string_view bytes) override;

  void postReadyRead() override;

  int lastPlatformCode() const override { return platformCode_; }
  SerialErrorKind lastErrorKind() const override { return errorKind_; }

 private:
  void notePlatformCode();
  void noteOpenFailure();
  bool hungUp();

  QSerialPort port_;
  SerialTimeouts timeouts_;
  int platformCode_ = 0;
  SerialErrorKind errorKind_ = SerialErrorKind::None;
  bool lostPending_ = false;
  int generation_ = 0;  // counts opens and closes, so that a late loss report of an earlier open is ignored
};

}  // namespace reader
