// The serial device layer over QSerialPort.
#include "reader/QtSerialDevice.h"

#include <QMetaObject>
#ifndef _WIN32
#include <poll.h>
#endif
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "reader/ReaderDiscovery.h"

namespace reader {

QtSerialDevice::QtSerialDevice() {
  QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
    if (onReadyRead) onReadyRead();
  });
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError error) {
    if (lostPending_ || !port_.isOpen()) return;
    // An unplugged adapter (and a pseudo-terminal whose other side closed) is hung up: reads
    // return end of file, which Qt reports as a read error over and over.
    if (error != QSerialPort::ResourceError && !(error == QSerialPort::ReadError && hungUp())) return;
    lostPending_ = true;
    platformCode_ = errno;
    const int generation = generation_;
    // Delivered from the event loop, so that the port is never closed underneath QSerialPort's
    // own read or write code that noticed the loss.
    QMetaObject::invokeMethod(
        &port_,
        [this, generation] {
          if (generation != generation_ || !port_.isOpen()) return;
          if (onDeviceLost) onDeviceLost(platformCode_);
        },
        Qt::QueuedConnection);
  });
}

bool QtSerialDevice::hungUp() {
#ifdef _WIN32
  return false;
#else
  pollfd p{int(port_.handle()), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#endif
}

QtSerialDevice::~QtSerialDevice() { close(); }

void QtSerialDevice::notePlatformCode() {
  platformCode_ = errno;
  errorKind_ = serialErrorKindOf(platformCode_);
}

void QtSerialDevice::noteOpenFailure() {
  notePlatformCode();
  switch (port_.error()) {
    case QSerialPort::DeviceNotFoundError:
      errorKind_ = SerialErrorKind::NotFound;
      break;
    case QSerialPort::PermissionError:
      // Qt reports a device that another program holds (its lock file, or an exclusive open) as a
      // permission error too; only the system's own refusal is one.
      errorKind_ = errorKind_ == SerialErrorKind::Permission ? SerialErrorKind::Permission
                                                             : SerialErrorKind::Busy;
#ifdef _WIN32
      errorKind_ = SerialErrorKind::Busy;  // Windows denies access to a port that is in use
#endif
      break;
    default:
      break;
  }
}

bool QtSerialDevice::open(const std::string& devicePath) {
  if (port_.isOpen()) return true;
  port_.setPortName(QString::fromLocal8Bit(devicePath.data(), qsizetype(devicePath.size())));
  errno = 0;
  if (!port_.open(QIODevice::ReadWrite)) {
    noteOpenFailure();
    port_.clearError();
    return false;
  }
  lostPending_ = false;
  ++generation_;
#ifdef __linux__
  // FTDI adapters hold received bytes up to 16 ms by default; a chip packet should reach the
  // window at once. Best effort: the file is absent on other adapters and may be read-only.
  setLatencyTimer(sysfsRoot(), std::filesystem::path(devicePath).filename().string(), 1);
#endif
  return true;
}

bool QtSerialDevice::isOpen() const { return port_.isOpen(); }

void QtSerialDevice::close() {
  if (!port_.isOpen()) return;
  port_.clear(QSerialPort::AllDirections);
  port_.close();
  port_.clearError();
  ++generation_;
}

bool QtSerialDevice::applyQueueSizes(int inputSize, int outputSize) {
  // Neither Qt nor Linux lets a program size the driver's queues; Qt's own read buffer is left
  // unlimited so that no received byte waits on it.
  port_.setReadBufferSize(0);
  return true;
}

bool QtSerialDevice::applyLineSettings(const SerialLineSettings& s) {
  errno = 0;
  const bool ok = port_.setBaudRate(s.baudRate) &&
                  port_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) &&
                  port_.setParity(s.parity ? QSerialPort::EvenParity : QSerialPort::NoParity) &&
                  port_.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                  port_.setFlowControl(s.flowControl ? QSerialPort::SoftwareControl
                                                     : QSerialPort::NoFlowControl);
  if (!ok) {
    notePlatformCode();
    port_.clearError();
    return false;
  }
  // Lines that a device cannot drive (a pseudo-terminal has none) are not an error: holding them
  // inactive is then already the case.
  if (!port_.setDataTerminalReady(s.dtrActive) || !port_.setRequestToSend(s.rtsActive)) {
    if (port_.error() != QSerialPort::UnsupportedOperationError) {
      notePlatformCode();
      port_.clearError();
      return false;
    }
    port_.clearError();
  }
  return true;
}

bool QtSerialDevice::applyTimeouts(const SerialTimeouts& timeouts) {
  // Qt has no driver time-outs; the write time-out is applied by write() itself.
  timeouts_ = timeouts;
  return true;
}

std::int64_t QtSerialDevice::bytesAvailable() {
  if (!port_.isOpen()) return -1;
  return port_.bytesAvailable();
}

bool QtSerialDevice::read(std::string& into, std::int64_t max) {
  if (!port_.isOpen()) return false;
  into.resize(std::size_t(max));
  errno = 0;
  const qint64 n = port_.read(into.data(), max);
  if (n < 0) {
    notePlatformCode();
    into.clear();
    return false;
  }
  into.resize(std::size_t(n));
  return true;
}

std::int64_t QtSerialDevice::write(std::string_view bytes) {
  if (!port_.isOpen()) {
    platformCode_ = EBADF;
    return -1;
  }
  if (bytes.empty()) return 0;
  errno = 0;
  if (port_.write(bytes.data(), qint64(bytes.size())) < 0) {
    notePlatformCode();
    port_.clearError();
    return -1;
  }
  const int timeoutMs =
      timeouts_.writeTotalMultiplier * int(bytes.size()) + timeouts_.writeTotalConstant;
  if (!port_.waitForBytesWritten(timeoutMs)) {
    // Time-out or a device that vanished: report what went out and drop the rest, as a
    // completed write with a short count would.
    const qint64 left = port_.bytesToWrite();
    port_.clear(QSerialPort::Output);
    if (port_.error() != QSerialPort::ResourceError) port_.clearError();
    return qint64(bytes.size()) - left;
  }
  return qint64(bytes.size()) - port_.bytesToWrite();
}

void QtSerialDevice::postReadyRead() {
  QMetaObject::invokeMethod(
      &port_,
      [this] {
        if (port_.isOpen() && onReadyRead) onReadyRead();
      },
      Qt::QueuedConnection);
}

std::unique_ptr<SerialDevice> makePlatformSerialDevice() { return std::make_unique<QtSerialDevice>(); }

std::string serialDevicePath(std::string_view portName) {
#ifdef _WIN32
  return "\\\\.\\" + std::string(portName);
#else
  if (!portName.empty() && portName.front() == '/') return std::string(portName);
  return (devRoot() / std::string(portName)).string();
#endif
}

}  // namespace reader
