#pragma once
// A scripted USB board for tests of the libusb backend. The program reaches it through the
// real libusb and the kernel's usbfs interface as umockdev emulates them: sysfs attributes
// (with the binary `descriptors` file libusb reads) and a device node whose ioctls are
// answered here, in the test's own process. The process must run under `umockdev-wrapper`.
//
//   TScriptedUsbBus bus;                        // before anything starts libusb
//   TScriptedUsbBoard& board = bus.AddBoard();  // vendor 10C4, product EA61
//   board.Expect({0x10, 0x00, 0x02}, {.bytes = {0x12, 0x34}});
//   auto backend = MakeLibusbBackend();         // lists, opens and talks to `board`
//
// The board: device 1.N with one configuration, interface 0 (vendor class) with bulk IN
// 0x81 and bulk OUT 0x01, 64-byte packets; string descriptors for the language list, the
// product description (index 2) and the serial number (index 3).
// - Control: string descriptors are answered; vendor OUT requests are accepted and logged;
//   anything else stalls, as an unknown request does on a real device.
// - Bulk OUT: each request is one written packet, logged in Writes(); it is matched against
//   the front of the script (Expect). A match queues its reply; a packet the script does not
//   expect goes to UnexpectedWrites() and is answered by the responder when one is set.
// - Bulk IN: a request stays pending until reply packets are due; it completes at a short
//   packet or when full, as on the bus. The host cancels pending requests (a time-out, or
//   closing); cancelled requests are reaped with -ENOENT.
// - Claiming: answered as a kernel with no driver bound to the interface does.
// - Reaping: completed requests are collected without blocking until "try again" (EAGAIN).
//   The device node is a FIFO that the board keeps full while nothing is ready to reap, so
//   that libusb's poll for POLLOUT sleeps exactly as it does on a quiet usbfs node.
//
// Unplug() makes the board vanish: pending requests complete with -ESHUTDOWN, every later
// ioctl fails with ENODEV, and the device leaves sysfs. umockdev cannot raise POLLERR on the
// node, so libusb learns of the loss from the completions and the failing ioctls only.
//
// All members are safe to call from the test's threads while libusb runs.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logic/usb_product_ids.h"

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace riradevir {

using TBoardBytes = std::vector<std::uint8_t>;

// How the board answers one command on its bulk IN endpoint.
struct TBoardReply {
  TBoardBytes bytes;
  // Sizes of the packets the reply is sent in (their sum is bytes.size()); empty: packets
  // of the full 64 bytes and a short last one.
  std::vector<std::size_t> packets{};
  std::chrono::milliseconds delay{};  // from the command to the first packet
  std::chrono::milliseconds gap{};    // between two packets
  bool stall = false;                 // the IN endpoint halts instead of answering
};

struct TScriptedBoardConfig {
  std::uint16_t vendorId = kBoardVendorId;
  std::uint16_t productId = kBoardProductId;
  std::string description = "Scripted board";  // product string, UTF-8
  std::string serialNumber = "SB0001";
  std::uint16_t language = 0x0409;
};

class TScriptedUsbBoard {
 public:
  using Responder = std::function<std::optional<TBoardReply>(const TBoardBytes& packet)>;

  TScriptedUsbBoard(const TScriptedUsbBoard&) = delete;
  TScriptedUsbBoard& operator=(const TScriptedUsbBoard&) = delete;
  ~TScriptedUsbBoard();

  // --- script
  void Expect(TBoardBytes command, TBoardReply reply);
  // Answers packets the script does not expect; nullopt: no answer.
  void SetResponder(Responder responder);

  // --- faults
  void HaltOut();  // bulk OUT requests fail with a stall until the host clears the halt
  void Unplug();

  // --- record
  // Claims, releases, vendor requests, string descriptor reads and cleared halts, in
  // order: "claim 0", "release 0", "vendor 02 0002", "string 2 0409", "clear-halt 81".
  std::vector<std::string> Events() const;
  std::vector<TBoardBytes> Writes() const;
  std::vector<TBoardBytes> UnexpectedWrites() const;
  std::size_t ScriptLeft() const;
  std::size_t InSubmissions() const;  // bulk IN requests the host has submitted
  std::size_t InCancellations() const;
  std::size_t PendingIn() const;  // bulk IN requests submitted and not yet completed
  void ClearRecord();

  // The ioctls answered since the last ClearRecord, all kinds.
  std::size_t Ioctls() const;

  // "/dev/bus/usb/001/NNN", as the program opens it.
  const std::string& DeviceNode() const { return devNode_; }

 private:
  friend class TScriptedUsbBus;
  struct TUrb;
  struct TPacket {
    TBoardBytes bytes;
    std::chrono::steady_clock::time_point due;
    bool stall = false;
  };

  TScriptedUsbBoard(UMockdevTestbed* testbed, int deviceNumber, TScriptedBoardConfig config);
  // Puts the device into the test bed with the board answering its ioctls; Detach undoes it.
  void Attach(const std::string& node, const std::string& number);
  void Detach();

  static int OnIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
  bool HandleIoctl(UMockdevIoctlClient* client);
  void Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void Discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void ControlRequest(TUrb& urb);
  void BulkOut(TUrb& urb);
  // Completes pending IN requests with the packets due by now.
  void Deliver();
  void Queue(const TBoardReply& reply);
  void Complete(std::unique_ptr<TUrb> urb, int status, int actualLength);
  void UpdateReadiness();
  void Clock();
  TBoardBytes StringDescriptor(std::uint8_t index, std::uint16_t language) const;
  std::uint32_t ResolveU32(UMockdevIoctlData* arg);

  UMockdevTestbed* testbed_;
  TScriptedBoardConfig config_;
  std::string sysPath_;
  std::string devNode_;  // "/dev/bus/usb/001/NNN"
  int fifo_ = -1;        // the board's own end of the device node
  UMockdevIoctlBase* handler_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable clockWake_;
  bool stopping_ = false;
  std::thread clock_;

  std::deque<std::pair<TBoardBytes, TBoardReply>> script_;
  Responder responder_;
  std::deque<TPacket> outgoing_;  // reply packets, oldest first
  std::deque<std::unique_ptr<TUrb>> pendingIn_;
  std::deque<std::unique_ptr<TUrb>> completed_;
  bool inHalted_ = false;
  bool outHalted_ = false;
  bool gone_ = false;
  bool readable_ = false;  // a slot of the FIFO is free: POLLOUT for libusb

  std::vector<std::string> events_;
  std::vector<TBoardBytes> writes_;
  std::vector<TBoardBytes> unexpected_;
  std::size_t inSubmissions_ = 0;
  std::size_t inCancellations_ = 0;
  std::size_t ioctls_ = 0;
};

// The umockdev test bed: the emulated sysfs and /dev of this process, with the boards on
// it. Make it before the libusb backend (libusb reads the device list when it starts) and
// let it outlive the backend.
class TScriptedUsbBus {
 public:
  TScriptedUsbBus();  // throws std::runtime_error when not run under umockdev-wrapper
  ~TScriptedUsbBus();
  TScriptedUsbBus(const TScriptedUsbBus&) = delete;
  TScriptedUsbBus& operator=(const TScriptedUsbBus&) = delete;

  // A board added while libusb runs is announced to it, as a board plugged in is.
  TScriptedUsbBoard& AddBoard(TScriptedBoardConfig config = {});

 private:
  UMockdevTestbed* testbed_;
  std::vector<std::unique_ptr<TScriptedUsbBoard>> boards_;
};

}  // namespace riradevir
