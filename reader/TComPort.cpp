// The reader's serial port: open and close sequence, receive dispatch and blocking write.
#include "reader/TComPort.h"

#include <QDebug>
#include <algorithm>
#include <exception>

#include "reader/TComDataPacket.h"

namespace reader {

namespace {
// Marks the port busy for the scope; on leaving the outermost scope, bytes that arrived meanwhile
// are delivered from the event loop.
struct BusyScope {
  // A counter rather than a flag, so nested scopes (a write inside a handler) only post once the
  // outermost one ends.
  explicit BusyScope(int& busy, bool& deferred, SerialDevice& device)
      : busy_(busy), deferred_(deferred), device_(device) {
    ++busy_;
  }
  // Posting through the event loop instead of dispatching here keeps the handlers from re-entering
  // while they are still on the stack; a closed device has nothing to deliver.
  ~BusyScope() {
    if (--busy_ == 0 && deferred_) {
      deferred_ = false;
      if (device_.isOpen()) device_.postReadyRead();
    }
  }
  int& busy_;
  bool& deferred_;
  SerialDevice& device_;
};
}  // namespace

TComPort::TComPort(std::unique_ptr<SerialDevice> device) : device_(std::move(device)) {
  // Both callbacks capture this; the destructor clears them so that a late callback cannot reach a
  // destroyed port.
  device_->onReadyRead = [this] { dispatchReceived(); };
  device_->onDeviceLost = [this](int code) { deviceLost(code); };
}

TComPort::~TComPort() {
  // Iterates over a copy because setComPort(nullptr) calls unlink, which erases from framers_.
  for (TComDataPacket* framer : std::vector<TComDataPacket*>(framers_)) framer->setComPort(nullptr);
  device_->onReadyRead = nullptr;
  device_->onDeviceLost = nullptr;
  if (open_) {
    device_->close();
    open_ = false;
  }
}

void TComPort::fail(ComPortFailure failure, int platformCode, SerialErrorKind kind) {
  throw EComPortExt(failure, portName_, platformCode, kind);
}

void TComPort::open() {
  if (open_) return;
  if (OnBeforeOpen) OnBeforeOpen(*this);

  const std::string path = serialDevicePath(portName_);
  // The failure throws before open_ is set, so there is nothing to close.
  if (!device_->open(path)) {
    const int code = device_->lastPlatformCode();
    const SerialErrorKind kind = device_->lastErrorKind();
    qDebug().noquote() << QString::fromLocal8Bit(("CreateFile " + path).c_str());
    fail(ComPortFailure::Open, code, kind);
  }
  open_ = true;

  // The code is read before close(), since closing can overwrite it; fail() never returns, so the
  // remaining apply steps are skipped.
  const auto abandon = [this](ComPortFailure failure) {
    const int code = device_->lastPlatformCode();
    device_->close();
    open_ = false;
    fail(failure, code);
  };
  if (!device_->applyQueueSizes(InputSize, OutputSize)) abandon(ComPortFailure::QueueSizes);
  if (!device_->applyLineSettings(LineSettings)) abandon(ComPortFailure::LineSettings);
  if (!device_->applyTimeouts(Timeouts)) abandon(ComPortFailure::Timeouts);

  for (TComDataPacket* framer : framers_) framer->portConnected();

  // The hook may close the port or throw; a throw leaves the port open and skips the queued-bytes
  // check below.
  if (OnAfterOpen) OnAfterOpen(*this);
  // Bytes that were already queued when the port opened are not announced by the device.
  if (open_ && device_->bytesAvailable() > 0) device_->postReadyRead();
}

void TComPort::close() {
  if (!open_) return;
  for (TComDataPacket* framer : framers_) framer->portDisconnected();
  device_->close();
  open_ = false;
  // Arrivals held back before the close are discarded, but the framers' pending text is not.
  deferred_ = false;
  heldArrivals_.clear();
  lossHeld_ = false;
}

void TComPort::setPort(std::string_view name) {
  if (name == portName_) return;
  portName_ = std::string(name);
  // If the reopen throws, the port stays closed under the new name.
  if (open_) {
    close();
    open();
  }
}

int TComPort::WriteStr(std::string_view text) {
  qDebug("TCustomComPort.WriteStr");
  if (!open_) fail(ComPortFailure::Write, device_->lastPlatformCode());
  // Bytes arriving during the blocking write are deferred and posted once it returns.
  BusyScope scope(busy_, deferred_, *device_);
  const std::int64_t n = device_->write(text);
  if (n < 0) fail(ComPortFailure::Write, device_->lastPlatformCode());
  return int(n);
}

void TComPort::link(TComDataPacket* framer) {
  if (std::find(framers_.begin(), framers_.end(), framer) == framers_.end()) framers_.push_back(framer);
}

void TComPort::unlink(TComDataPacket* framer) {
  framers_.erase(std::remove(framers_.begin(), framers_.end(), framer), framers_.end());
}

void TComPort::release() {
  // A release without a hold does nothing, and only the last of several releases drains.
  if (held_ == 0 || --held_ > 0) return;
  // Stops when the queue is empty, or when a hand-over is running and the rest must wait.
  while (releaseOne()) {
  }
  if (deferred_ && busy_ == 0) {
    deferred_ = false;
    dispatchReceived();
  }
}

bool TComPort::releaseOne() {
  if (heldArrivals_.empty()) return false;
  // Inside a hand-over already (a handler opened a loop of its own): it goes once that ends.
  if (busy_ > 0) {
    // The later dispatch drains heldArrivals_ before it reads new bytes, so the order of arrival
    // is kept.
    deferred_ = true;
    return false;
  }
  HeldArrival arrival = std::move(heldArrivals_.front());
  heldArrivals_.pop_front();
  // A held loss closes the port before the hook runs, just as an immediate loss does; if the port
  // is already closed, the loss is dropped.
  if (arrival.lostCode) {
    lossHeld_ = false;
    if (!open_) return true;
    close();
    if (OnDeviceLost) OnDeviceLost(*this, EComPortExt(ComPortFailure::Read, portName_, *arrival.lostCode));
    return true;
  }
  if (open_) {
    BusyScope scope(busy_, deferred_, *device_);
    handOn(arrival.bytes);
  }
  return true;
}

void TComPort::dispatchReceived() {
  if (!open_) return;
  if (held_ > 0) {
    // Read now, so that the arrival keeps its place among what else waits.
    const std::int64_t queued = device_->bytesAvailable();
    // Once a loss is queued, later bytes are not read, because the port is about to close.
    if (queued <= 0 || lossHeld_) return;
    std::string chunk;
    // Read errors go to OnDispatchError and are not thrown, since this runs from the event loop.
    if (!device_->read(chunk, queued)) {
      const EComPortExt error(ComPortFailure::Read, portName_, device_->lastPlatformCode());
      if (OnDispatchError) OnDispatchError(*this, std::make_exception_ptr(error));
      return;
    }
    heldArrivals_.push_back({std::move(chunk), std::nullopt});
    if (OnHeldArrival) OnHeldArrival();
    return;
  }
  // The BusyScope of the running hand-over posts a new dispatch when it ends.
  if (busy_ > 0) {
    deferred_ = true;
    return;
  }
  // What was kept while held goes first.
  while (!heldArrivals_.empty()) {
    // A handler may close the port, and then nothing more is read.
    releaseOne();
    if (!open_) return;
  }
  BusyScope scope(busy_, deferred_, *device_);
  std::string chunk;
  // Everything that is queued now, and whatever arrives while the handlers run, in order.
  for (;;) {
    if (!open_) return;
    // Bytes that arrive while the handlers run are picked up by the next pass of this loop.
    const std::int64_t queued = device_->bytesAvailable();
    if (queued <= 0) return;
    if (!device_->read(chunk, queued)) {
      const EComPortExt error(ComPortFailure::Read, portName_, device_->lastPlatformCode());
      if (OnDispatchError) OnDispatchError(*this, std::make_exception_ptr(error));
      return;
    }
    handOn(chunk);
  }
}

void TComPort::handOn(const std::string& chunk) {
  // A copy, because a packet handler may link or unlink framers.
  const std::vector<TComDataPacket*> framers = framers_;
  for (TComDataPacket* framer : framers) {
    // Each framer is guarded on its own, so an error from one does not keep the chunk from the
    // others.
    try {
      framer->receive(chunk);
    } catch (...) {
      if (OnDispatchError) {
        OnDispatchError(*this, std::current_exception());
      } else {
        // Rethrown only to reach the message of a std::exception.
        try {
          throw;
        } catch (const std::exception& e) {
          qDebug() << "Unhandled error in packet handler:" << e.what();
        } catch (...) {
          qDebug() << "Unhandled error in packet handler";
        }
      }
    }
  }
}

void TComPort::deviceLost(int platformCode) {
  if (!open_) return;
  if (held_ > 0) {
    // Only one loss is queued, however often the device reports it.
    if (!lossHeld_) {
      lossHeld_ = true;
      heldArrivals_.push_back({{}, platformCode});
      if (OnHeldArrival) OnHeldArrival();
    }
    return;
  }
  // Closed before the hook runs, so the hook sees connected() as false.
  close();
  if (OnDeviceLost) OnDeviceLost(*this, EComPortExt(ComPortFailure::Read, portName_, platformCode));
}

}  // namespace reader
