#pragma once
// A recording USB device for unit tests: a scripted device list, a receive buffer the test
// fills, injectable faults, and a record of every call.
//
//   auto usb = std::make_shared<TRecordingUsbDevice>(
//       std::vector<TFakeUsbDevice>{{"0001", "Board"}, {"0002~", "Board (bootloader)"}});
//   TScopedUsbBackend selected(usb);         // the wrappers now reach `usb`
//   usb->SetResponder([](const TUsbPacket& packet) { return TUsbPacket{0x12, 0x34}; });
//   ... code under test ...
//   EXPECT_EQ(usb->Writes(), (std::vector<TUsbPacket>{{0x10, 0x00, 0x02}}));
//
// Receive buffer: replies (QueueReply, or the responder's answer to each Write) are appended
// in order. QueueStatus reports the bytes that have become visible; Read takes up to `wanted`
// of them, or returns kUsbReadTimeout (or the status set by SetEmptyReadStatus) when none
// are. A delayed reply, and everything queued behind it, stays invisible until its
// steady_clock moment. Read never sleeps longer than needed: when the next reply becomes
// visible within the read time-out (SetTimeouts) it waits for it, otherwise it answers at
// once. Flush with `receive` empties the buffer, delayed replies included.
//
// Faults: FailNext/FailAlways make a call of one operation return a status without any other
// effect (a failed Write is not sent, so the responder does not see it). They are checked
// before the handle. Silence accepts writes and drops every reply. SetReplyLimit keeps only
// the first N bytes of each later reply; SetReplyDelay delays each later reply. For a fault
// on one particular packet, let the responder decide (return fewer bytes, or none).
//
// Devices and handles: DeviceCount of an empty list returns kUsbDeviceNotFound. Open gives
// each call a new handle (never kInvalidUsbHandle); an unknown or closed handle gives
// kUsbInvalidHandle, a device number outside the list kUsbDeviceNotFound, a ProductString
// option other than 0 and 1 kUsbInvalidParameter.
//
// All members are safe to call from several threads; the responder runs without the
// device's lock held, so it may call back into the device.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "logic/usb_backend.h"

namespace riradevir {

using TUsbPacket = std::vector<std::uint8_t>;

struct TFakeUsbDevice {
  std::string serialNumber;  // option 0; ends in '~' for a board in bootloader mode
  std::string description;   // option 1
};

enum class UsbOp {
  DeviceCount,
  ProductString,
  Open,
  Close,
  Read,
  Write,
  Flush,
  SetTimeouts,
  QueueStatus
};
std::ostream& operator<<(std::ostream& out, UsbOp op);

// One recorded call. Only the fields of its operation are filled.
struct TUsbCall {
  UsbOp op = UsbOp::DeviceCount;
  UsbStatus status = kUsbSuccess;        // what the call returned
  std::uint32_t device = 0;              // ProductString, Open
  std::uint32_t option = 0;              // ProductString
  UsbHandle handle = kInvalidUsbHandle;  // the handle passed in; for Open the one returned
  TUsbPacket data{};                     // Write: bytes passed; Read: bytes returned
  std::uint32_t wanted = 0;              // Read: bytes asked for
  std::uint32_t count = 0;               // DeviceCount: devices; QueueStatus: bytes waiting
  bool transmit = false;                 // Flush
  bool receive = false;                  // Flush
  std::uint32_t readTimeoutMs = 0;       // SetTimeouts
  std::uint32_t writeTimeoutMs = 0;      // SetTimeouts
};

class TRecordingUsbDevice : public TUsbBackend {
 public:
  using Clock = std::chrono::steady_clock;
  // Called for every Write that succeeds; its answer is appended to the receive buffer.
  using Responder = std::function<TUsbPacket(const TUsbPacket& packet)>;

  TRecordingUsbDevice() = default;
  explicit TRecordingUsbDevice(std::vector<TFakeUsbDevice> devices);

  // --- device list
  void SetDevices(std::vector<TFakeUsbDevice> devices);
  void AddDevice(std::string serialNumber, std::string description);

  // --- replies
  // Bytes that arrive after `delay` (at once by default), behind those queued before.
  void QueueReply(TUsbPacket bytes, std::chrono::milliseconds delay = {});
  void SetResponder(Responder responder);     // an empty function removes it
  void SetEmptyReadStatus(UsbStatus status);  // what Read returns with nothing to read

  // --- faults
  void FailNext(UsbOp op, UsbStatus status);    // several calls queue up, in order
  void FailAlways(UsbOp op, UsbStatus status);  // until ClearFaults
  void SetSilent(bool silent);
  void SetReplyLimit(std::optional<std::size_t> bytes);  // nullopt: whole replies
  void SetReplyDelay(std::chrono::milliseconds delay);
  void ClearFaults();  // FailNext, FailAlways, silence, reply limit and delay

  // --- record
  std::vector<TUsbCall> Calls() const;
  std::vector<TUsbCall> Calls(UsbOp op) const;
  // The packets of the successful Write calls, in order.
  std::vector<TUsbPacket> Writes() const;
  // The bytes returned by the successful Read calls, concatenated.
  TUsbPacket ReadBytes() const;
  void ClearCalls();

  // --- state
  std::size_t PendingBytes() const;  // in the receive buffer, visible or not
  std::uint32_t ReadTimeoutMs() const;
  std::uint32_t WriteTimeoutMs() const;
  std::vector<UsbHandle> OpenHandles() const;

  // --- TUsbBackend
  UsbStatus DeviceCount(std::uint32_t& count) override;
  UsbStatus ProductString(std::uint32_t device, std::uint32_t option, std::string& text) override;
  UsbStatus Open(std::uint32_t device, UsbHandle& handle) override;
  UsbStatus Close(UsbHandle handle) override;
  UsbStatus Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override;
  UsbStatus Write(UsbHandle handle, const std::uint8_t* data, std::uint32_t count,
                  std::uint32_t& sent) override;
  UsbStatus Flush(UsbHandle handle, bool transmit, bool receive) override;
  UsbStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
  UsbStatus QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                        std::uint8_t& queueStatus) override;

 private:
  struct TChunk {
    TUsbPacket bytes;
    Clock::time_point visibleAt;
  };

  // The injected status for this call of `op`, if any; consumes a FailNext.
  std::optional<UsbStatus> TakeFault(UsbOp op);
  UsbStatus Record(TUsbCall call);
  void AppendReply(TUsbPacket bytes, std::chrono::milliseconds delay);
  std::size_t VisibleBytes(Clock::time_point now) const;

  mutable std::mutex mutex_;
  std::vector<TFakeUsbDevice> devices_;
  std::vector<TUsbCall> calls_;
  std::deque<TChunk> received_;
  Responder responder_;
  UsbStatus emptyReadStatus_ = kUsbReadTimeout;
  std::map<UsbOp, std::deque<UsbStatus>> failNext_;
  std::map<UsbOp, UsbStatus> failAlways_;
  bool silent_ = false;
  std::optional<std::size_t> replyLimit_;
  std::chrono::milliseconds replyDelay_{};
  std::vector<UsbHandle> openHandles_;
  UsbHandle nextHandle_ = 0x100;
  std::uint32_t readTimeoutMs_ = 0;
  std::uint32_t writeTimeoutMs_ = 0;
};

// Selects a backend for the wrappers while in scope and puts the previous one back after.
class TScopedUsbBackend {
 public:
  explicit TScopedUsbBackend(std::shared_ptr<TUsbBackend> backend);
  ~TScopedUsbBackend();
  TScopedUsbBackend(const TScopedUsbBackend&) = delete;
  TScopedUsbBackend& operator=(const TScopedUsbBackend&) = delete;

 private:
  std::shared_ptr<TUsbBackend> previous_;
};

}  // namespace riradevir
