/*
 * Emulates a USB board behind umockdev so that libusb, in the same process, lists it from a
 * recorded sysfs entry and talks to it through usbfs ioctls answered by HandleIoctl. Each
 * submitted request becomes a TUrb: control and bulk OUT requests are answered at once, while bulk
 * IN requests wait in pendingIn_ until reply packets that Queue put in outgoing_ fall due and
 * Deliver copies them in. Finished requests move to completed_, where Reap hands them back, and
 * UpdateReadiness frees one FIFO slot of the device node while that queue is non-empty. All this
 * state is guarded by mutex_, which the ioctl handler, the test's calls and the Clock thread
 * share. TScriptedUsbBus owns the test bed and numbers its boards from 2.
 */
#include "testing/usb_board/scripted_usb_board.h"

#include <fcntl.h>
#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace riradevir {

namespace {

// Bit 7 of an endpoint address marks the IN direction, so 0x81 is IN endpoint 1 and 0x01 is OUT
// endpoint 1.
constexpr std::uint8_t kInEndpoint = 0x81;
constexpr std::uint8_t kOutEndpoint = 0x01;
// A reply packet shorter than this ends a bulk IN transfer in Deliver.
constexpr std::size_t kPacketSize = 64;
// String indices written into the device descriptor and answered by StringDescriptor.
constexpr std::uint8_t kProductIndex = 2;
constexpr std::uint8_t kSerialIndex = 3;
// A control request's buffer starts with its 8-byte setup packet; any data stage follows it.
constexpr std::size_t kSetupSize = 8;
// What a current kernel reports; scatter-gather means one request per libusb transfer.
constexpr std::uint32_t kCapabilities =
    USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
    USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
// One page of the FIFO: reading it frees a slot (POLLOUT), writing it fills the slot again.
constexpr std::size_t kFifoSlot = 4096;

// Two uppercase hex digits per byte, e.g. {0x12, 0xAB} gives "12AB", the form of the H: line in
// the sysfs record.
std::string Hex(const TBoardBytes& bytes) {
  std::string text;
  char digits[3];
  for (std::uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
  }
  return text;
}

// Fills a 64-byte buffer, so longer results are cut; formats that use one value ignore b.
std::string Format(const char* format, unsigned a, unsigned b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Little-endian, the byte order of USB descriptors: 0x0409 appends 0x09, then 0x04.
void PutU16(TBoardBytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// UTF-8 to UTF-16LE code units; malformed input is not expected from tests.
TBoardBytes Utf16Le(const std::string& text) {
  TBoardBytes units;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::uint32_t code = lead;
    int extra = 0;
    // The lead byte's high bits give the number of continuation bytes and its low bits start the
    // code point; ASCII keeps extra at 0.
    if (lead >= 0xF0) {
      code = lead & 0x07;
      extra = 3;
    } else if (lead >= 0xE0) {
      code = lead & 0x0F;
      extra = 2;
    } else if (lead >= 0xC0) {
      code = lead & 0x1F;
      extra = 1;
    }
    ++i;
    // Each continuation byte adds six bits; a sequence cut off by the end of the text stops early.
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
      code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    // Code points beyond 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
    // 0xD800 | 0x3D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      PutU16(units, static_cast<std::uint16_t>(0xD800 | (code >> 10)));
      PutU16(units, static_cast<std::uint16_t>(0xDC00 | (code & 0x3FF)));
    } else {
      PutU16(units, static_cast<std::uint16_t>(code));
    }
  }
  return units;
}

// The device descriptor and the one configuration, as the kernel keeps them in sysfs.
TBoardBytes Descriptors(const TScriptedBoardConfig& config) {
  // Device descriptor of 18 bytes, type 1, USB 2.00, class 0 (left to the interface), with a
  // 64-byte packet size on endpoint 0.
  TBoardBytes bytes = {18, 1, 0x00, 0x02, 0, 0, 0, kPacketSize};
  PutU16(bytes, config.vendorId);
  PutU16(bytes, config.productId);
  PutU16(bytes, 0x0100);  // device release
  // No manufacturer string (index 0), then the product and serial indices, and one configuration.
  bytes.insert(bytes.end(), {0, kProductIndex, kSerialIndex, 1});
  // Configuration 1: 9 + interface 9 + two endpoints of 7 bytes.
  bytes.insert(bytes.end(), {9, 2, 32, 0, 1, 1, 0, 0x80, 50});
  // Interface 0, alternate setting 0, two endpoints, class 0xFF (vendor-specific).
  bytes.insert(bytes.end(), {9, 4, 0, 0, 2, 0xFF, 0, 0, 0});
  for (std::uint8_t endpoint : {kInEndpoint, kOutEndpoint}) {
    // Each endpoint is bulk (attribute 2) with 64-byte packets and interval 0.
    bytes.insert(bytes.end(), {7, 5, endpoint, 2});
    PutU16(bytes, kPacketSize);
    bytes.push_back(0);
  }
  return bytes;
}

void Unref(UMockdevIoctlData* data) {
  if (data != nullptr) g_object_unref(data);
}

}  // namespace

// One submitted request, as the board keeps it until the host reaps it.
struct TScriptedUsbBoard::TUrb {
  UMockdevIoctlData* data = nullptr;    // local copy of the client's struct usbdevfs_urb
  UMockdevIoctlData* buffer = nullptr;  // local copy of its data buffer
  int filled = 0;                       // bulk IN: bytes received so far

  TUrb() = default;
  TUrb(const TUrb&) = delete;
  TUrb& operator=(const TUrb&) = delete;
  ~TUrb() {
    Unref(buffer);
    Unref(data);
  }
  // Bytes is null for a request without data, so callers check buffer_length before using it.
  usbdevfs_urb& Raw() const { return *reinterpret_cast<usbdevfs_urb*>(data->data); }
  std::uint8_t* Bytes() const { return buffer != nullptr ? buffer->data : nullptr; }
  int Length() const { return Raw().buffer_length; }
};

// Device number N gives the node bus/usb/001/N padded to three digits and the sysfs path
// /sys/devices/usb1/1-N; the first board gets 2, so /dev/bus/usb/001/002.
TScriptedUsbBoard::TScriptedUsbBoard(UMockdevTestbed* testbed, int deviceNumber,
                                     TScriptedBoardConfig config)
    : testbed_(testbed), config_(std::move(config)) {
  const std::string number = std::to_string(deviceNumber);
  const std::string node = Format("bus/usb/001/%03u", static_cast<unsigned>(deviceNumber));
  devNode_ = "/dev/" + node;
  sysPath_ = "/sys/devices/usb1/1-" + number;
  // A constructor that throws runs no destructor, so a partial attach is undone here before
  // rethrowing.
  try {
    Attach(node, number);
  } catch (...) {
    Detach();
    throw;
  }
  // The clock thread starts only after a complete attach, so the failure path never has to stop
  // it.
  clock_ = std::thread([this] { Clock(); });
}

void TScriptedUsbBoard::Attach(const std::string& node, const std::string& number) {
  handler_ = umockdev_ioctl_base_new();
  // The handler passes this board back as user data, which OnIoctl turns into the object.
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&TScriptedUsbBoard::OnIoctl), this);
  GError* error = nullptr;
  // Throws with the GLib error text, if any, after freeing the error.
  const auto fail = [&](const std::string& what) {
    const std::string message = error != nullptr ? error->message : "";
    g_clear_error(&error);
    throw std::runtime_error(what + ": " + message);
  };
  if (!umockdev_testbed_attach_ioctl(testbed_, devNode_.c_str(), handler_, &error)) {
    fail("umockdev cannot emulate " + devNode_);
  }

  // The sysfs entry as umockdev-record writes it: udev properties (E), text attributes (A,
  // newlines escaped) and the binary descriptors (H, in hexadecimal) that libusb reads.
  std::string record;
  // DEVNUM takes the node's last three characters, the padded number such as "002"; PRODUCT shows
  // vendor and product in unpadded lowercase hex.
  for (const std::string& line : {
           "P: /devices/usb1/1-" + number,
           "N: " + node,
           std::string("E: SUBSYSTEM=usb"),
           std::string("E: DEVTYPE=usb_device"),
           "E: DEVNAME=" + devNode_,
           std::string("E: BUSNUM=001"),
           "E: DEVNUM=" + node.substr(node.size() - 3),
           Format("E: PRODUCT=%x/%x/100", config_.vendorId, config_.productId),
           std::string("A: busnum=1\\n"),
           "A: devnum=" + number + "\\n",
           std::string("A: bConfigurationValue=1\\n"),
           std::string("A: speed=12\\n"),
           "H: descriptors=" + Hex(Descriptors(config_)),
       }) {
    record += line + "\n";
  }
  if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) {
    fail("umockdev rejects the board");
  }

  // umockdev made the node a plain file, which always polls ready; a FIFO kept full is
  // ready for writing (POLLOUT, what libusb waits for) only while the board frees a slot.
  char* root = umockdev_testbed_get_root_dir(testbed_);
  const std::string path = std::string(root) + devNode_;
  g_free(root);
  // The plain file umockdev created is replaced by a FIFO at the same path.
  if (unlink(path.c_str()) != 0 || mkfifo(path.c_str(), 0666) != 0) {
    fail("cannot make the device node " + path);
  }
  // Read-write so the open needs no separate reader or writer; non-blocking so the filling loop
  // ends with EAGAIN once the pipe is full.
  fifo_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fifo_ < 0) fail("cannot open the device node " + path);
  std::array<std::uint8_t, kFifoSlot> fill{};
  // A one-page write is all or nothing, so the loop leaves the pipe full: not writable, nothing to
  // reap.
  while (write(fifo_, fill.data(), fill.size()) == static_cast<ssize_t>(fill.size())) {
  }
  // A board added while libusb runs arrives as on a bus: its hot-plug monitor hears of it.
  umockdev_testbed_uevent(testbed_, sysPath_.c_str(), "add");
}

// Also undoes a partial Attach: each resource is released only if it was acquired.
void TScriptedUsbBoard::Detach() {
  if (handler_ != nullptr) {
    umockdev_testbed_detach_ioctl(testbed_, devNode_.c_str(), nullptr);
    // Disconnecting the signal keeps OnIoctl from reaching this object after it is gone.
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
    handler_ = nullptr;
  }
  if (fifo_ >= 0) close(fifo_);
  fifo_ = -1;
}

// stopping_ is set under the mutex so Clock cannot miss the wakeup between its check and its wait;
// the thread ends before Detach closes the FIFO it writes through Deliver.
TScriptedUsbBoard::~TScriptedUsbBoard() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  clockWake_.notify_all();
  if (clock_.joinable()) clock_.join();
  Detach();
}

// Scripted commands are matched in order, each only while it is at the front.
void TScriptedUsbBoard::Expect(TBoardBytes command, TBoardReply reply) {
  std::lock_guard lock(mutex_);
  script_.emplace_back(std::move(command), std::move(reply));
}

void TScriptedUsbBoard::SetResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

// Lifted only by a CLEAR_HALT ioctl for the OUT endpoint.
void TScriptedUsbBoard::HaltOut() {
  std::lock_guard lock(mutex_);
  outHalted_ = true;
}

void TScriptedUsbBoard::Unplug() {
  {
    std::lock_guard lock(mutex_);
    // A second call does nothing.
    if (gone_) return;
    gone_ = true;
    // Undelivered reply packets are dropped; pending IN requests complete with -ESHUTDOWN, keeping
    // the bytes they had, and become reapable.
    outgoing_.clear();
    while (!pendingIn_.empty()) {
      auto urb = std::move(pendingIn_.front());
      pendingIn_.pop_front();
      const int filled = urb->filled;
      Complete(std::move(urb), -ESHUTDOWN, filled);
    }
    UpdateReadiness();
  }
  // The device leaves sysfs as well, so that a new listing no longer shows it.
  umockdev_testbed_uevent(testbed_, sysPath_.c_str(), "remove");
  umockdev_testbed_remove_device(testbed_, sysPath_.c_str());
}

// Each accessor returns a copy taken under the lock, a consistent snapshot while libusb runs.
std::vector<std::string> TScriptedUsbBoard::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<TBoardBytes> TScriptedUsbBoard::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

std::vector<TBoardBytes> TScriptedUsbBoard::UnexpectedWrites() const {
  std::lock_guard lock(mutex_);
  return unexpected_;
}

std::size_t TScriptedUsbBoard::ScriptLeft() const {
  std::lock_guard lock(mutex_);
  return script_.size();
}

std::size_t TScriptedUsbBoard::InSubmissions() const {
  std::lock_guard lock(mutex_);
  return inSubmissions_;
}

std::size_t TScriptedUsbBoard::InCancellations() const {
  std::lock_guard lock(mutex_);
  return inCancellations_;
}

std::size_t TScriptedUsbBoard::PendingIn() const {
  std::lock_guard lock(mutex_);
  return pendingIn_.size();
}

std::size_t TScriptedUsbBoard::Ioctls() const {
  std::lock_guard lock(mutex_);
  return ioctls_;
}

// Clears the record only: the script, queued replies and pending requests stay.
void TScriptedUsbBoard::ClearRecord() {
  std::lock_guard lock(mutex_);
  events_.clear();
  writes_.clear();
  unexpected_.clear();
  inSubmissions_ = 0;
  inCancellations_ = 0;
  ioctls_ = 0;
}

// Every ioctl on the node is reported as handled; unknown ones get ENOTTY inside HandleIoctl.
int TScriptedUsbBoard::OnIoctl(UMockdevIoctlBase* /*handler*/, UMockdevIoctlClient* client,
                               void* self) {
  return static_cast<TScriptedUsbBoard*>(self)->HandleIoctl(client) ? TRUE : FALSE;
}

// Reads the 32-bit value the ioctl argument points to, or 0 when it cannot be resolved.
std::uint32_t TScriptedUsbBoard::ResolveU32(UMockdevIoctlData* arg) {
  UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(std::uint32_t), nullptr);
  std::uint32_t value = 0;
  if (data != nullptr) std::memcpy(&value, data->data, sizeof value);
  Unref(data);
  return value;
}

bool TScriptedUsbBoard::HandleIoctl(UMockdevIoctlClient* client) {
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  std::lock_guard lock(mutex_);
  ++ioctls_;
  // After Unplug only reaping still answers, so the host can collect the requests Unplug
  // completed; Reap reports ENODEV once they are drained.
  if (gone_ && request != USBDEVFS_REAPURBNDELAY && request != USBDEVFS_REAPURB) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return true;
  }
  switch (request) {
    // The capability bits are written into the client's own 32-bit buffer.
    case USBDEVFS_GET_CAPABILITIES: {
      UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(std::uint32_t), nullptr);
      std::memcpy(data->data, &kCapabilities, sizeof kCapabilities);
      umockdev_ioctl_client_complete(client, 0, 0);
      Unref(data);
      return true;
    }
    case USBDEVFS_DISCONNECT_CLAIM:
      // No driver is bound, so there is nothing to disconnect: the interface is claimed.
    case USBDEVFS_CLAIMINTERFACE:
      // The argument points to the interface number, so claiming interface 0 logs "claim 0".
      events_.push_back(Format("claim %u", ResolveU32(arg)));
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    case USBDEVFS_RELEASEINTERFACE:
      events_.push_back(Format("release %u", ResolveU32(arg)));
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    // ENODATA: no kernel driver is bound to the interface.
    case USBDEVFS_GETDRIVER:
      umockdev_ioctl_client_complete(client, -1, ENODATA);
      return true;
    case USBDEVFS_IOCTL: {
      // Disconnecting a driver that is not there fails with ENODATA; connecting finds none.
      UMockdevIoctlData* data =
          umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
      const int code =
          data != nullptr ? reinterpret_cast<usbdevfs_ioctl*>(data->data)->ioctl_code : 0;
      Unref(data);
      if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
        umockdev_ioctl_client_complete(client, -1, ENODATA);
      } else {
        umockdev_ioctl_client_complete(client, 0, 0);
      }
      return true;
    }
    // Clearing a halt lets Deliver resume at once, handing out IN packets that fell due meanwhile.
    case USBDEVFS_CLEAR_HALT: {
      const std::uint32_t endpoint = ResolveU32(arg);
      events_.push_back(Format("clear-halt %02x", endpoint));
      if (endpoint == kInEndpoint) inHalted_ = false;
      if (endpoint == kOutEndpoint) outHalted_ = false;
      umockdev_ioctl_client_complete(client, 0, 0);
      Deliver();
      return true;
    }
    // Accepted without effect: the board has one configuration and one interface setting.
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_RESETEP:
    case USBDEVFS_RESET:
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    case USBDEVFS_SUBMITURB:
      Submit(client, arg);
      return true;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
      Reap(client, arg);
      return true;
    case USBDEVFS_DISCARDURB:
      Discard(client, arg);
      return true;
    default:
      umockdev_ioctl_client_complete(client, -1, ENOTTY);
      return true;
  }
}

void TScriptedUsbBoard::Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  auto urb = std::make_unique<TUrb>();
  // The client's urb is copied, and its data is resolved through the urb's buffer field so the
  // board reads and writes a local copy.
  urb->data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
  if (urb->data == nullptr) {
    umockdev_ioctl_client_complete(client, -1, EFAULT);
    return;
  }
  const usbdevfs_urb& raw = urb->Raw();
  if (raw.buffer_length < 0) {
    umockdev_ioctl_client_complete(client, -1, EINVAL);
    return;
  }
  if (raw.buffer_length > 0) {
    urb->buffer = umockdev_ioctl_data_resolve(urb->data, offsetof(usbdevfs_urb, buffer),
                                              static_cast<gsize>(raw.buffer_length), nullptr);
    if (urb->buffer == nullptr) {
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return;
    }
  }
  // Control requests go to endpoint 0 only and bulk ones to the board's two endpoints; anything
  // else, such as an interrupt urb, fails with ENOENT.
  const bool control = raw.type == USBDEVFS_URB_TYPE_CONTROL && raw.endpoint == 0;
  const bool bulkIn = raw.type == USBDEVFS_URB_TYPE_BULK && raw.endpoint == kInEndpoint;
  const bool bulkOut = raw.type == USBDEVFS_URB_TYPE_BULK && raw.endpoint == kOutEndpoint;
  if (!control && !bulkIn && !bulkOut) {
    umockdev_ioctl_client_complete(client, -1, ENOENT);
    return;
  }
  // The submission itself succeeds; the request's outcome reaches the host through the reaped
  // urb's status.
  umockdev_ioctl_client_complete(client, 0, 0);
  if (control) {
    ControlRequest(*urb);
    const int status = urb->Raw().status;
    const int length = urb->Raw().actual_length;
    Complete(std::move(urb), status, length);
  } else if (bulkOut) {
    BulkOut(*urb);
    const int status = urb->Raw().status;
    const int length = urb->Raw().actual_length;
    Complete(std::move(urb), status, length);
  } else {
    // While IN is halted, each new IN request fails at once with -EPIPE.
    ++inSubmissions_;
    if (inHalted_) {
      Complete(std::move(urb), -EPIPE, 0);
    } else {
      pendingIn_.push_back(std::move(urb));
      Deliver();
    }
  }
  UpdateReadiness();
}

void TScriptedUsbBoard::ControlRequest(TUrb& urb) {
  usbdevfs_urb& raw = urb.Raw();
  // Starts as a stall, cleared only by a request the board recognises.
  raw.status = -EPIPE;  // unknown requests stall
  raw.actual_length = 0;
  // A buffer too short for the setup packet stalls.
  if (raw.buffer_length < static_cast<int>(kSetupSize)) return;
  const std::uint8_t* setup = urb.Bytes();
  const std::uint8_t requestType = setup[0];
  const std::uint8_t request = setup[1];
  const auto value = static_cast<std::uint16_t>(setup[2] | setup[3] << 8);
  const auto index = static_cast<std::uint16_t>(setup[4] | setup[5] << 8);
  const auto length = static_cast<std::uint16_t>(setup[6] | setup[7] << 8);
  // 0x40 is a host-to-device vendor request, logged and accepted with no data stage: request 2
  // with value 2 logs "vendor 02 0002".
  if (requestType == 0x40) {
    events_.push_back(Format("vendor %02x %04x", request, value));
    raw.status = 0;
    return;
  }
  constexpr std::uint8_t kGetDescriptor = 6;
  constexpr std::uint8_t kStringDescriptor = 3;
  // A device-to-host GET_DESCRIPTOR for a string: wValue's low byte is the index, wIndex the
  // language.
  if (requestType == 0x80 && request == kGetDescriptor && value >> 8 == kStringDescriptor) {
    const auto stringIndex = static_cast<std::uint8_t>(value & 0xFF);
    events_.push_back(Format("string %u %04x", stringIndex, index));
    const TBoardBytes descriptor = StringDescriptor(stringIndex, index);
    // An unknown index or language leaves the stall.
    if (descriptor.empty()) return;
    // The copy is bounded by wLength, the room after the setup packet and the descriptor's size;
    // wLength 2 returns only the length and type bytes.
    const std::size_t room =
        std::min<std::size_t>(length, static_cast<std::size_t>(raw.buffer_length) - kSetupSize);
    const std::size_t n = std::min(room, descriptor.size());
    std::memcpy(urb.Bytes() + kSetupSize, descriptor.data(), n);
    raw.status = 0;
    raw.actual_length = static_cast<int>(n);
  }
}

TBoardBytes TScriptedUsbBoard::StringDescriptor(std::uint8_t index, std::uint16_t language) const {
  TBoardBytes units;
  // Index 0 is the language list, the one configured language, whatever language was asked.
  if (index == 0) {
    PutU16(units, config_.language);
  } else if (language != config_.language) {
    return {};
  } else if (index == kProductIndex) {
    units = Utf16Le(config_.description);
  } else if (index == kSerialIndex) {
    units = Utf16Le(config_.serialNumber);
  } else {
    return {};
  }
  // A length byte caps a descriptor at 255 bytes, leaving 253 for text; 253 & ~1 is 252, so no
  // UTF-16 unit is cut in half.
  if (units.size() > 253) units.resize(253 & ~1u);
  TBoardBytes descriptor{static_cast<std::uint8_t>(units.size() + 2), 3};
  descriptor.insert(descriptor.end(), units.begin(), units.end());
  return descriptor;
}

void TScriptedUsbBoard::BulkOut(TUrb& urb) {
  usbdevfs_urb& raw = urb.Raw();
  // A packet sent while halted is neither logged nor matched.
  if (outHalted_) {
    raw.status = -EPIPE;
    raw.actual_length = 0;
    return;
  }
  // The whole buffer is one packet in Writes(), even beyond 64 bytes.
  const TBoardBytes packet(urb.Bytes(), urb.Bytes() + raw.buffer_length);
  raw.status = 0;
  raw.actual_length = raw.buffer_length;
  writes_.push_back(packet);
  // Only an exact byte match consumes the front entry; a mismatch leaves the script unchanged.
  if (!script_.empty() && script_.front().first == packet) {
    const TBoardReply reply = std::move(script_.front().second);
    script_.pop_front();
    Queue(reply);
    return;
  }
  unexpected_.push_back(packet);
  if (responder_) {
    if (const auto reply = responder_(packet)) Queue(*reply);
  }
}

void TScriptedUsbBoard::Queue(const TBoardReply& reply) {
  auto due = std::chrono::steady_clock::now() + reply.delay;
  // The firmware answers in order: a reply never overtakes the one before it.
  if (!outgoing_.empty()) due = std::max(due, outgoing_.back().due);
  // A stall is one empty marker packet; when it falls due Deliver halts the IN endpoint.
  if (reply.stall) {
    outgoing_.push_back({{}, due, true});
  } else {
    std::vector<std::size_t> sizes = reply.packets;
    // Default split: 130 bytes give packets of 64, 64 and 2; 128 bytes give two full packets and
    // no short one; no bytes give no packet.
    if (sizes.empty()) {
      for (std::size_t left = reply.bytes.size(); left > 0;) {
        sizes.push_back(std::min(left, kPacketSize));
        left -= sizes.back();
      }
    }
    std::size_t offset = 0;
    for (std::size_t size : sizes) {
      // Sizes are clipped to the bytes left, so surplus entries yield empty packets, which end an
      // IN request as zero-length packets.
      size = std::min(size, reply.bytes.size() - offset);
      outgoing_.push_back(
          {TBoardBytes(reply.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       reply.bytes.begin() + static_cast<std::ptrdiff_t>(offset + size)),
           due, false});
      offset += size;
      // The first packet is due after delay, each later one gap after the one before.
      due += reply.gap;
    }
  }
  // Wakes Clock so it waits for the new due time.
  clockWake_.notify_all();
}

void TScriptedUsbBoard::Deliver() {
  const auto now = std::chrono::steady_clock::now();
  // Packets go strictly in order: one not yet due holds back all behind it.
  while (!outgoing_.empty() && outgoing_.front().due <= now) {
    TPacket& packet = outgoing_.front();
    // A due stall halts IN and fails each pending IN request with -EPIPE, keeping the bytes it had
    // received.
    if (packet.stall) {
      inHalted_ = true;
      outgoing_.pop_front();
      while (!pendingIn_.empty()) {
        auto urb = std::move(pendingIn_.front());
        pendingIn_.pop_front();
        const int filled = urb->filled;
        Complete(std::move(urb), -EPIPE, filled);
      }
      continue;
    }
    // Data packets wait, not dropped, while IN is halted or no request is pending.
    if (inHalted_ || pendingIn_.empty()) break;
    TUrb& urb = *pendingIn_.front();
    const std::size_t room = static_cast<std::size_t>(urb.Length() - urb.filled);
    const std::size_t n = std::min(room, packet.bytes.size());
    if (n > 0) std::memcpy(urb.Bytes() + urb.filled, packet.bytes.data(), n);
    urb.filled += static_cast<int>(n);
    const bool overflow = n < packet.bytes.size();
    const bool shortPacket = packet.bytes.size() < kPacketSize;
    outgoing_.pop_front();
    // Completes on a short packet, on one that did not fit (-EOVERFLOW, its rest dropped), or when
    // full: a 100-byte request takes 64 bytes, then 36 of the next 64, and fails with overflow.
    if (overflow || shortPacket || urb.filled == urb.Length()) {
      auto done = std::move(pendingIn_.front());
      pendingIn_.pop_front();
      const int filled = done->filled;
      Complete(std::move(done), overflow ? -EOVERFLOW : 0, filled);
    }
  }
  UpdateReadiness();
}

// Results go into the local urb copy; callers then run UpdateReadiness to signal it.
void TScriptedUsbBoard::Complete(std::unique_ptr<TUrb> urb, int status, int actualLength) {
  urb->Raw().status = status;
  urb->Raw().actual_length = actualLength;
  completed_.push_back(std::move(urb));
}

void TScriptedUsbBoard::Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  // Both reap kinds return at once: EAGAIN, or ENODEV once the board is gone.
  if (completed_.empty()) {
    umockdev_ioctl_client_complete(client, -1, gone_ ? ENODEV : EAGAIN);
    UpdateReadiness();
    return;
  }
  std::unique_ptr<TUrb> urb = std::move(completed_.front());
  completed_.pop_front();
  // The argument is the client's pointer slot, pointed at the completed urb so libusb finds its
  // transfer.
  UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
  if (pointer == nullptr || !umockdev_ioctl_data_set_ptr(pointer, 0, urb->data)) {
    Unref(pointer);
    umockdev_ioctl_client_complete(client, -1, EFAULT);
    return;
  }
  umockdev_ioctl_client_complete(client, 0, 0);
  Unref(pointer);
  UpdateReadiness();
}

void TScriptedUsbBoard::Discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  gulong address = 0;
  // The argument holds the client's address of the urb to cancel, compared with each pending
  // request's.
  std::memcpy(&address, arg->data, sizeof address);
  const auto it = std::find_if(pendingIn_.begin(), pendingIn_.end(),
                               [&](const auto& urb) { return urb->data->client_addr == address; });
  if (it == pendingIn_.end()) {
    // Already completed: the host will reap it as it is.
    umockdev_ioctl_client_complete(client, -1, EINVAL);
    return;
  }
  auto urb = std::move(*it);
  pendingIn_.erase(it);
  // Only pending IN requests can be cancelled; each completes with -ENOENT, keeping its bytes.
  ++inCancellations_;
  const int filled = urb->filled;
  Complete(std::move(urb), -ENOENT, filled);
  umockdev_ioctl_client_complete(client, 0, 0);
  UpdateReadiness();
}

// Reading a page when something becomes reapable makes the node writable (POLLOUT); writing it
// back when the queue empties refills the pipe. readable_ changes only when a whole page moved, so
// a failed attempt is tried again on the next call.
void TScriptedUsbBoard::UpdateReadiness() {
  const bool ready = !completed_.empty();
  if (ready == readable_) return;
  std::array<std::uint8_t, kFifoSlot> slot{};
  const ssize_t n =
      ready ? read(fifo_, slot.data(), slot.size()) : write(fifo_, slot.data(), slot.size());
  if (n == static_cast<ssize_t>(slot.size())) readable_ = ready;
}

// Holds the mutex except while waiting; Queue and the destructor wake it.
void TScriptedUsbBoard::Clock() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    Deliver();
    const auto now = std::chrono::steady_clock::now();
    // A due packet with no pending request leaves Clock waiting without limit; the next Submit
    // delivers it.
    if (!outgoing_.empty() && outgoing_.front().due > now) {
      const auto due = outgoing_.front().due;
      clockWake_.wait_until(lock, due);
    } else {
      clockWake_.wait(lock);
    }
  }
}

TScriptedUsbBus::TScriptedUsbBus() : testbed_(umockdev_testbed_new()) {
  // Only the preload library, once a test bed exists, redirects /sys and /dev into it.
  if (!umockdev_in_mock_environment()) {
    // The test bed is released here, as a throwing constructor runs no destructor.
    g_object_unref(testbed_);
    throw std::runtime_error("the scripted USB board needs the test to run under umockdev-wrapper");
  }
}

TScriptedUsbBus::~TScriptedUsbBus() {
  // Boards go first, each detaching its handler while the test bed still exists.
  boards_.clear();
  g_object_unref(testbed_);
}

TScriptedUsbBoard& TScriptedUsbBus::AddBoard(TScriptedBoardConfig config) {
  // Numbers follow the order of adding from 2: the third board is /dev/bus/usb/001/004.
  const int deviceNumber = static_cast<int>(boards_.size()) + 2;
  // Made with new because the constructor is private, reached through friendship.
  boards_.push_back(std::unique_ptr<TScriptedUsbBoard>(
      new TScriptedUsbBoard(testbed_, deviceNumber, std::move(config))));
  return *boards_.back();
}

}  // namespace riradevir
