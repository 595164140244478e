/*
 * Puts one replaceable TUsbBackend behind a pointer-based call surface. Each public method checks
 * its output pointers, makes one backend call while holding mutex_, and writes the results to the
 * caller's pointers after the lock is released. The constructor and ExchangeBackend both
 * substitute a no-boards backend for a null argument, so every call has a target. One mutex guards
 * both the backend pointer and each call. A backend swap therefore never lands in the middle of a
 * call, and calls on one link run one at a time.
 */
#include "logic/usb_link.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace riradevir {

namespace {

// Until a program's root chooses a backend (real boards through libusb, the virtual board):
// no boards at all.
class TNoBoardsBackend : public TUsbBackend {
 public:
  // Zero devices with a not-found status, so a caller sees an empty board list rather than a
  // handle error.
  UsbStatus DeviceCount(std::uint32_t& count) override {
    count = 0;
    return kUsbDeviceNotFound;
  }
  UsbStatus ProductString(std::uint32_t, std::uint32_t, std::string&) override {
    return kUsbDeviceNotFound;
  }
  UsbStatus Open(std::uint32_t, UsbHandle&) override { return kUsbDeviceNotFound; }
  UsbStatus Close(UsbHandle) override { return kUsbInvalidHandle; }
  UsbStatus Read(UsbHandle, std::uint8_t*, std::uint32_t, std::uint32_t&) override {
    return kUsbInvalidHandle;
  }
  UsbStatus Write(UsbHandle, const std::uint8_t*, std::uint32_t, std::uint32_t&) override {
    return kUsbInvalidHandle;
  }
  UsbStatus Flush(UsbHandle, bool, bool) override { return kUsbInvalidHandle; }
  // Succeeds because no device can be open for the timeouts to affect; Open never produces a
  // handle, so every handle-taking call answers invalid handle.
  UsbStatus SetTimeouts(std::uint32_t, std::uint32_t) override { return kUsbSuccess; }
  UsbStatus QueueStatus(UsbHandle, std::uint32_t&, std::uint8_t&) override {
    return kUsbInvalidHandle;
  }
};

// Longest prefix of `text` that fits `limit` bytes without cutting a UTF-8 sequence.
std::size_t Utf8PrefixLength(const std::string& text, std::size_t limit) {
  // Example: a limit of 255 and a two-byte character at bytes 254–255 gives text[255] as a
  // continuation byte; the loop steps back to 254, the lead byte, and returns 254, dropping the
  // whole character.
  if (text.size() <= limit) return text.size();
  std::size_t length = limit;
  // Step back over continuation bytes to the start of the cut sequence, and drop it.
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace

std::shared_ptr<TUsbBackend> MakeNoBoardsBackend() {
  return std::make_shared<TNoBoardsBackend>();
}

// A null backend is replaced at once, so backend_ is non-null from construction on.
TUsbLink::TUsbLink(std::shared_ptr<TUsbBackend> backend)
    : backend_(backend ? std::move(backend) : MakeNoBoardsBackend()) {}

std::shared_ptr<TUsbBackend> TUsbLink::Backend() const {
  std::lock_guard lock(mutex_);
  return backend_;
}

std::shared_ptr<TUsbBackend> TUsbLink::ExchangeBackend(std::shared_ptr<TUsbBackend> backend) {
  std::lock_guard lock(mutex_);
  // Returns the previous backend so the caller can restore it later; a null argument again
  // installs a no-boards backend.
  return std::exchange(backend_, backend ? std::move(backend) : MakeNoBoardsBackend());
}

// The count is filled in from the local even when the status is a failure, e.g. 0 with not-found
// from the no-boards backend.
UsbStatus TUsbLink::DeviceCount(std::uint32_t* count) {
  if (count == nullptr) return kUsbInvalidParameter;
  std::uint32_t result = 0;
  UsbStatus status;
  {
    std::lock_guard lock(mutex_);
    status = backend_->DeviceCount(result);
  }
  *count = result;
  return status;
}

UsbStatus TUsbLink::ProductString(std::uint32_t device, char* buffer, std::uint32_t option) {
  if (buffer == nullptr) return kUsbInvalidParameter;
  std::string text;
  UsbStatus status;
  {
    std::lock_guard lock(mutex_);
    status = backend_->ProductString(device, option, text);
  }
  // The limit keeps one byte for the terminator, so buffer must hold kUsbProductStringSize bytes.
  // It is written even when the backend fails, and gets "" when no text came back.
  const std::size_t length = Utf8PrefixLength(text, kUsbProductStringSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return status;
}

UsbStatus TUsbLink::Open(std::uint32_t device, UsbHandle* handle) {
  if (handle == nullptr) return kUsbInvalidParameter;
  UsbHandle result = kInvalidUsbHandle;
  UsbStatus status;
  {
    std::lock_guard lock(mutex_);
    status = backend_->Open(device, result);
  }
  *handle = result;
  return status;
}

UsbStatus TUsbLink::Close(UsbHandle handle) {
  std::lock_guard lock(mutex_);
  return backend_->Close(handle);
}

UsbStatus TUsbLink::Read(UsbHandle handle, void* buffer, std::uint32_t wanted, std::uint32_t* got) {
  // A null buffer is allowed only when nothing is wanted, e.g. a zero-length read that just
  // reports a status.
  if (got == nullptr || (buffer == nullptr && wanted > 0)) return kUsbInvalidParameter;
  std::uint32_t result = 0;
  UsbStatus status;
  {
    std::lock_guard lock(mutex_);
    status = backend_->Read(handle, static_cast<std::uint8_t*>(buffer), wanted, result);
  }
  *got = std::min(result, wanted);
  return status;
}

UsbStatus TUsbLink::Write(UsbHandle handle, const void* buffer, std::uint32_t count,
                          std::uint32_t* sent) {
  if (sent == nullptr || (buffer == nullptr && count > 0)) return kUsbInvalidParameter;
  std::uint32_t result = 0;
  UsbStatus status;
  {
    std::lock_guard lock(mutex_);
    status = backend_->Write(handle, static_cast<const std::uint8_t*>(buffer), count, result);
  }
  *sent = std::min(result, count);
  return status;
}

UsbStatus TUsbLink::Flush(UsbHandle handle, bool transmit, bool receive) {
  std::lock_guard lock(mutex_);
  return backend_->Flush(handle, transmit, receive);
}

UsbStatus TUsbLink::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
  std::lock_guard lock(mutex_);
  return backend_->SetTimeouts(readMs, writeMs);
}

UsbStatus TUsbLink::QueueStatus(UsbHandle handle, std::uint32_t* bytesWaiting,
                                std::uint8_t* queueStatus) {
  // Only bytesWaiting is required; queueStatus may be null, and state keeps kUsbRxEmpty if the
  // backend leaves it unset.
  if (bytesWaiting == nullptr) return kUsbInvalidParameter;
  std::uint32_t waiting = 0;
  std::uint8_t state = kUsbRxEmpty;
  UsbStatus status;
  {
    std::lock_guard lock(mutex_);
    status = backend_->QueueStatus(handle, waiting, state);
  }
  *bytesWaiting = waiting;
  if (queueStatus != nullptr) *queueStatus = state;
  return status;
}

bool TUsbLink::DeviceGone(UsbHandle handle) {
  std::lock_guard lock(mutex_);
  return backend_->IsGone(handle);
}

std::uint64_t TUsbLink::DeviceListStamp() {
  std::lock_guard lock(mutex_);
  return backend_->DeviceListStamp();
}

}  // namespace riradevir
