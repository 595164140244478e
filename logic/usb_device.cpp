#include "logic/usb_device.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "logic/errors.h"

namespace riradevir {

namespace {

// The one lock around every backend call; constant-initialised, so it exists before any
// wrapper can run and is never destroyed while one might.
constinit std::mutex usbMutex;

// Longest prefix of `text` that fits `limit` bytes without cutting a UTF-8 sequence.
std::size_t Utf8PrefixLength(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t length = limit;
  // Step back over continuation bytes to the start of the cut sequence, and drop it.
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace

UsbStatus UsbDeviceCount(std::uint32_t* count) {
  if (count == nullptr) return kUsbInvalidParameter;
  std::uint32_t result = 0;
  UsbStatus status;
  {
    std::lock_guard lock(usbMutex);
    status = GetUsbBackend()->DeviceCount(result);
  }
  *count = result;
  return status;
}

UsbStatus UsbProductString(std::uint32_t device, char* buffer, std::uint32_t option) {
  if (buffer == nullptr) return kUsbInvalidParameter;
  std::string text;
  UsbStatus status;
  {
    std::lock_guard lock(usbMutex);
    status = GetUsbBackend()->ProductString(device, option, text);
  }
  const std::size_t length = Utf8PrefixLength(text, kUsbProductStringSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return status;
}

UsbStatus UsbOpen(std::uint32_t device, UsbHandle* handle) {
  if (handle == nullptr) return kUsbInvalidParameter;
  UsbHandle result = kInvalidUsbHandle;
  UsbStatus status;
  {
    std::lock_guard lock(usbMutex);
    status = GetUsbBackend()->Open(device, result);
  }
  *handle = result;
  return status;
}

UsbStatus UsbClose(UsbHandle handle) {
  std::lock_guard lock(usbMutex);
  return GetUsbBackend()->Close(handle);
}

UsbStatus UsbRead(UsbHandle handle, void* buffer, std::uint32_t wanted, std::uint32_t* got) {
  if (got == nullptr || (buffer == nullptr && wanted > 0)) return kUsbInvalidParameter;
  std::uint32_t result = 0;
  UsbStatus status;
  {
    std::lock_guard lock(usbMutex);
    status = GetUsbBackend()->Read(handle, static_cast<std::uint8_t*>(buffer), wanted, result);
  }
  *got = std::min(result, wanted);
  return status;
}

UsbStatus UsbWrite(UsbHandle handle, const void* buffer, std::uint32_t count, std::uint32_t* sent) {
  if (sent == nullptr || (buffer == nullptr && count > 0)) return kUsbInvalidParameter;
  std::uint32_t result = 0;
  UsbStatus status;
  {
    std::lock_guard lock(usbMutex);
    status =
        GetUsbBackend()->Write(handle, static_cast<const std::uint8_t*>(buffer), count, result);
  }
  *sent = std::min(result, count);
  return status;
}

UsbStatus UsbFlush(UsbHandle handle, bool transmit, bool receive) {
  std::lock_guard lock(usbMutex);
  return GetUsbBackend()->Flush(handle, transmit, receive);
}

UsbStatus UsbSetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
  std::lock_guard lock(usbMutex);
  return GetUsbBackend()->SetTimeouts(readMs, writeMs);
}

UsbStatus UsbQueueStatus(UsbHandle handle, std::uint32_t* bytesWaiting, std::uint8_t* queueStatus) {
  if (bytesWaiting == nullptr) return kUsbInvalidParameter;
  std::uint32_t waiting = 0;
  std::uint8_t state = kUsbRxEmpty;
  UsbStatus status;
  {
    std::lock_guard lock(usbMutex);
    status = GetUsbBackend()->QueueStatus(handle, waiting, state);
  }
  *bytesWaiting = waiting;
  if (queueStatus != nullptr) *queueStatus = state;
  return status;
}

bool UsbDeviceGone(UsbHandle handle) {
  std::lock_guard lock(usbMutex);
  return GetUsbBackend()->IsGone(handle);
}

std::uint64_t UsbDeviceListStamp() {
  std::lock_guard lock(usbMutex);
  return GetUsbBackend()->DeviceListStamp();
}

void CheckUsbStatus(UsbStatus status) {
  if (status == kUsbSuccess || status == kUsbIoPending) return;
  throw TUsbError(status);
}

}  // namespace riradevir
