#pragma once
// The USB backend: what stands behind the board's USB device operations (real boards through
// libusb, the virtual board, or the recording fake in tests). A program's root chooses it at
// start-up; a backend may serve several boards' links at once, each link calling it under its
// own lock, so a backend keeps its own state safe across threads.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace riradevir {

// Status codes of the USB device operations.
using UsbStatus = int;
enum UsbStatusCode : UsbStatus {
  kUsbSuccess = 0,
  kUsbInvalidHandle = 1,
  kUsbReadError = 2,
  kUsbWriteError = 4,
  kUsbInvalidParameter = 6,
  kUsbInvalidRequestLength = 7,
  kUsbDeviceIoFailed = 8,
  kUsbGlobalDataError = 11,
  kUsbSystemError = 12,
  kUsbReadTimeout = 13,
  kUsbWriteTimeout = 14,
  kUsbIoPending = 15,
  kUsbDeviceNotFound = 0xFF,
};

using UsbHandle = std::intptr_t;
constexpr UsbHandle kInvalidUsbHandle = -1;

// Queue status values reported by QueueStatus.
constexpr std::uint8_t kUsbRxEmpty = 0x00;
constexpr std::uint8_t kUsbRxReady = 0x02;

// The longest QueueStatus waits for bytes to arrive: one poll of the real link.
constexpr std::chrono::milliseconds kUsbQueuePollInterval{1};

// Option values of ProductString.
constexpr std::uint32_t kUsbSerialNumberOption = 0;  // ends in '~' while the bootloader runs
constexpr std::uint32_t kUsbDescriptionOption = 1;   // the text shown to the user

class TUsbBackend {
 public:
  virtual ~TUsbBackend() = default;

  virtual UsbStatus DeviceCount(std::uint32_t& count) = 0;
  virtual UsbStatus ProductString(std::uint32_t device, std::uint32_t option,
                                  std::string& text) = 0;
  virtual UsbStatus Open(std::uint32_t device, UsbHandle& handle) = 0;
  virtual UsbStatus Close(UsbHandle handle) = 0;
  // Up to `wanted` bytes: waits until all of them have arrived or the read time-out ends,
  // then returns what there is (kUsbReadTimeout when nothing came). A reply may arrive in
  // several USB packets.
  virtual UsbStatus Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                         std::uint32_t& got) = 0;
  virtual UsbStatus Write(UsbHandle handle, const std::uint8_t* data, std::uint32_t count,
                          std::uint32_t& sent) = 0;
  virtual UsbStatus Flush(UsbHandle handle, bool transmit, bool receive) = 0;
  virtual UsbStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;
  // Bytes received and ready to be read without waiting. With none there yet it may wait up
  // to kUsbQueuePollInterval for some, as the real link does, so that a caller polling for a
  // reply sleeps instead of spinning; it returns as soon as bytes are there.
  virtual UsbStatus QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                                std::uint8_t& queueStatus) = 0;

  // True once the device behind an open handle has left the bus. Sends nothing to the
  // device and returns at once, so that a caller may ask a few times a second; false for a
  // handle that is not open. A backend that cannot tell says false.
  virtual bool IsGone(UsbHandle /*handle*/) { return false; }
  // A number that changes whenever a device of the board's kind arrives or leaves, so that a
  // list on screen knows when to list again. Cheap and sends nothing to any device. A backend
  // that cannot tell keeps it constant.
  virtual std::uint64_t DeviceListStamp() { return 0; }
};

// The default board's backend (board_context.h), which a program's root selects (logic/ does
// not choose one); until then one that finds no boards.
std::shared_ptr<TUsbBackend> GetUsbBackend();
// Selects the backend for the rest of the process (start-up, and tests).
void SetUsbBackend(std::shared_ptr<TUsbBackend> backend);
// Like SetUsbBackend, returning the backend selected before (null when none was), so that a
// test can put it back.
std::shared_ptr<TUsbBackend> ExchangeUsbBackend(std::shared_ptr<TUsbBackend> backend);

}  // namespace riradevir
