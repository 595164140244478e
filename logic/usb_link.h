#pragma once
// One board's USB link: the backend that stands behind it, the lock that serialises its
// calls, and whether it is emulated (the demonstration mode: the layer answers for an
// emulated board and nothing reaches USB). Every call holds the link's own lock around its
// single backend call and returns the backend's status unchanged, so that two boards, each
// on its own link, are worked at the same time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "logic/usb_backend.h"

namespace riradevir {

constexpr std::uint32_t kUsbProductStringSize = 256;

class TUsbLink {
 public:
  explicit TUsbLink(std::shared_ptr<TUsbBackend> backend);
  TUsbLink(const TUsbLink&) = delete;
  TUsbLink& operator=(const TUsbLink&) = delete;

  std::shared_ptr<TUsbBackend> Backend() const;
  // The backend selected before (null when none was), so that a test can put it back.
  std::shared_ptr<TUsbBackend> ExchangeBackend(std::shared_ptr<TUsbBackend> backend);

  bool Emulated() const { return emulated_.load(std::memory_order_relaxed); }
  void SetEmulated(bool on) { emulated_.store(on, std::memory_order_relaxed); }

  UsbStatus DeviceCount(std::uint32_t* count);
  // Fills a zero-terminated string of at most kUsbProductStringSize bytes.
  UsbStatus ProductString(std::uint32_t device, char* buffer, std::uint32_t option);
  UsbStatus Open(std::uint32_t device, UsbHandle* handle);
  UsbStatus Close(UsbHandle handle);
  UsbStatus Read(UsbHandle handle, void* buffer, std::uint32_t wanted, std::uint32_t* got);
  UsbStatus Write(UsbHandle handle, const void* buffer, std::uint32_t count, std::uint32_t* sent);
  UsbStatus Flush(UsbHandle handle, bool transmit, bool receive);
  UsbStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs);
  UsbStatus QueueStatus(UsbHandle handle, std::uint32_t* bytesWaiting, std::uint8_t* queueStatus);
  // What TUsbBackend::IsGone and TUsbBackend::DeviceListStamp tell, under the same lock.
  bool DeviceGone(UsbHandle handle);
  std::uint64_t DeviceListStamp();

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<TUsbBackend> backend_;
  std::atomic<bool> emulated_{false};
};

// A backend that finds no boards: what a link has until a program's root chooses one.
std::shared_ptr<TUsbBackend> MakeNoBoardsBackend();

}  // namespace riradevir
