#include "logic/usb_libusb_backend.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "logic/usb_product_ids.h"
#include "logic/usb_string_descriptor.h"

namespace riradevir {

namespace {

// Vendor requests of the board's USB interface firmware.
constexpr std::uint8_t kVendorRequestOut = 0x40;
constexpr std::uint8_t kRequestFlowControl = 0x00;
constexpr std::uint16_t kFlowControlEnable = 0xFFFF;
constexpr std::uint8_t kRequestControl = 0x02;
constexpr std::uint16_t kControlOpen = 0x0002;
constexpr std::uint16_t kControlClose = 0x0004;

constexpr int kInterface = 0;
constexpr unsigned kControlTimeoutMs = 1000;
// How long closing waits for the cancelled receive transfer to come back.
constexpr auto kCancelWait = std::chrono::seconds(2);
constexpr std::uint32_t kDefaultTimeoutMs = 1000;
constexpr std::uint32_t kInfiniteTimeout = 0xFFFFFFFF;
constexpr std::uint16_t kEnglishUs = 0x0409;
constexpr std::size_t kLeftNoticesKept = 16;

// libusb counts 0 as "no limit"; a zero time-out asked by the caller means "hardly wait".
unsigned LibusbTimeout(std::uint32_t ms) {
  if (ms == kInfiniteTimeout) return 0;
  return std::max<std::uint32_t>(ms, 1);
}

// Status of a failed libusb call; `timeout` and `other` depend on the direction.
UsbStatus StatusOf(int error, UsbStatus timeout, UsbStatus other) {
  switch (error) {
    case LIBUSB_ERROR_TIMEOUT:
      return timeout;
    case LIBUSB_ERROR_NO_DEVICE:
      return kUsbDeviceIoFailed;
    case LIBUSB_ERROR_INVALID_PARAM:
      return kUsbInvalidParameter;
    case LIBUSB_ERROR_NO_MEM:
      return kUsbSystemError;
    default:
      return other;
  }
}

// The receive side of an open device. One bulk IN transfer is always pending; the event
// thread completes it into the host-side queue and submits it again, so that waiting for a
// reply costs no USB work, and a reply that comes late still lands in the queue.
//
// The transfer stops on a failure, which the next caller is told of once (Read,
// QueueStatus), and is then restarted, a stalled endpoint cleared first. It stops for good
// when the device has left the bus.
//
// Lock order: the backend's lock, then `mutex`. The completion callback takes only
// `mutex`, and nobody holds `mutex` across a blocking libusb call, since the callback may
// run on any thread that handles libusb events, a caller's synchronous transfer included.
struct TReceivePump {
  libusb_transfer* transfer = nullptr;
  std::vector<std::uint8_t> buffer;  // one packet: each packet completes the transfer

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::uint8_t> queue;  // received and not yet read, oldest first
  bool inFlight = false;
  bool stopping = false;            // closing: the transfer is not submitted again
  UsbStatus failure = kUsbSuccess;  // why the transfer stopped, not yet reported
  bool halted = false;              // the IN endpoint stalled
  bool gone = false;                // the device has left the bus

  // With `mutex` held, the transfer not in flight.
  void Fail(int libusbError) {
    if (libusbError == LIBUSB_ERROR_NO_DEVICE) {
      gone = true;
    } else {
      failure = StatusOf(libusbError, kUsbReadError, kUsbReadError);
    }
  }
};

void LIBUSB_CALL OnReceived(libusb_transfer* transfer) {
  auto& pump = *static_cast<TReceivePump*>(transfer->user_data);
  std::lock_guard lock(pump.mutex);
  pump.inFlight = false;
  if (transfer->actual_length > 0) {
    pump.queue.insert(pump.queue.end(), transfer->buffer,
                      transfer->buffer + transfer->actual_length);
  }
  switch (transfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
    case LIBUSB_TRANSFER_CANCELLED:
    case LIBUSB_TRANSFER_TIMED_OUT:
      break;
    case LIBUSB_TRANSFER_STALL:
      pump.failure = kUsbReadError;
      pump.halted = true;
      break;
    case LIBUSB_TRANSFER_NO_DEVICE:
      pump.gone = true;
      break;
    default:  // a bus error or an overflow
      pump.failure = kUsbReadError;
      break;
  }
  if (!pump.stopping && !pump.gone && pump.failure == kUsbSuccess) {
    if (const int rc = libusb_submit_transfer(transfer); rc == LIBUSB_SUCCESS) {
      pump.inFlight = true;
    } else {
      pump.Fail(rc);
    }
  }
  pump.changed.notify_all();
}

struct TOpenDevice {
  libusb_device_handle* handle = nullptr;
  std::uint8_t inEndpoint = 0;
  std::uint8_t outEndpoint = 0;
  int inPacketSize = 0;
  std::unique_ptr<TReceivePump> pump = std::make_unique<TReceivePump>();
};

class TLibusbBackend final : public TUsbBackend {
 public:
  TLibusbBackend() : productIds_(AcceptedUsbProductIds()) {}

  ~TLibusbBackend() override {
    for (auto& [id, device] : open_) CloseDevice(device);
    open_.clear();
    if (hotplug_) libusb_hotplug_deregister_callback(context_, hotplugHandle_);
    StopEvents();
    ForgetDevices();
    if (context_ != nullptr) libusb_exit(context_);
  }

  UsbStatus DeviceCount(std::uint32_t& count) override {
    std::lock_guard lock(mutex_);
    const UsbStatus status = Enumerate();
    count = static_cast<std::uint32_t>(devices_.size());
    return status;
  }

  UsbStatus ProductString(std::uint32_t device, std::uint32_t option, std::string& text) override {
    std::lock_guard lock(mutex_);
    text.clear();
    if (devices_.empty()) Enumerate();
    if (device >= devices_.size()) return kUsbDeviceNotFound;
    if (option != kUsbSerialNumberOption && option != kUsbDescriptionOption) {
      return kUsbInvalidParameter;
    }
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(devices_[device], &descriptor) != LIBUSB_SUCCESS) {
      return kUsbDeviceIoFailed;
    }
    const std::uint8_t index =
        option == kUsbSerialNumberOption ? descriptor.iSerialNumber : descriptor.iProduct;
    if (index == 0) return kUsbSuccess;

    // Reading a descriptor needs a device handle: ours when the device is open.
    libusb_device_handle* handle = OpenHandleOf(devices_[device]);
    const bool temporary = handle == nullptr;
    if (temporary) {
      const int rc = libusb_open(devices_[device], &handle);
      if (rc != LIBUSB_SUCCESS) return StatusOf(rc, kUsbDeviceIoFailed, kUsbDeviceIoFailed);
    }
    const UsbStatus status = ReadString(handle, index, text);
    if (temporary) libusb_close(handle);
    return status;
  }

  UsbStatus Open(std::uint32_t device, UsbHandle& handle) override {
    std::lock_guard lock(mutex_);
    handle = kInvalidUsbHandle;
    // Numbers refer to the last listing; without one, to the devices attached now.
    if (devices_.empty()) Enumerate();
    if (device >= devices_.size()) return kUsbDeviceNotFound;
    TOpenDevice opened;
    if (const int rc = libusb_open(devices_[device], &opened.handle); rc != LIBUSB_SUCCESS) {
      return StatusOf(rc, kUsbDeviceIoFailed, kUsbDeviceIoFailed);
    }
    {
      // A notice about an earlier device at the same address is not about this one.
      std::lock_guard leftLock(leftMutex_);
      std::erase(left_, devices_[device]);
    }
    if (const UsbStatus status = SetUp(opened); status != kUsbSuccess) {
      libusb_close(opened.handle);
      return status;
    }
    StartEvents();
    if (const UsbStatus status = StartPump(opened); status != kUsbSuccess) {
      CloseDevice(opened);
      if (open_.empty() && !hotplug_) StopEvents();
      return status;
    }
    handle = nextHandle_++;
    open_.emplace(handle, std::move(opened));
    return kUsbSuccess;
  }

  UsbStatus Close(UsbHandle handle) override {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    if (it == open_.end()) return kUsbInvalidHandle;
    Left(it->second);
    CloseDevice(it->second);
    open_.erase(it);
    if (open_.empty() && !hotplug_) StopEvents();
    return kUsbSuccess;
  }

  bool IsGone(UsbHandle handle) override {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    if (it == open_.end()) return false;
    TOpenDevice& device = it->second;
    if (Gone(device) || Left(device)) return true;
    if (hotplug_) return false;
    // Without hot-plug notices: the device is gone when the bus no longer lists it.
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    if (n < 0) return false;
    const libusb_device* mine = libusb_get_device(device.handle);
    const bool listed = std::find(list, list + n, mine) != list + n;
    libusb_free_device_list(list, 1);
    if (!listed) MarkGone(device);
    return !listed;
  }

  std::uint64_t DeviceListStamp() override {
    std::lock_guard lock(mutex_);
    if (!OpenContext()) return 0;
    if (hotplug_) return notices_.load();
    // Without hot-plug notices: the accepted devices now on the bus, by bus and address.
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    if (n < 0) return 0;
    std::uint64_t stamp = 0;
    for (ssize_t i = 0; i < n; ++i) {
      if (!Accepted(list[i])) continue;
      stamp = stamp * 1000003 + (static_cast<std::uint64_t>(libusb_get_bus_number(list[i])) << 8) +
              libusb_get_device_address(list[i]) + 1;
    }
    libusb_free_device_list(list, 1);
    return stamp;
  }

  UsbStatus Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    std::lock_guard lock(mutex_);
    got = 0;
    const auto it = open_.find(handle);
    if (it == open_.end()) return kUsbInvalidHandle;
    TOpenDevice& device = it->second;
    if (wanted == 0) return kUsbSuccess;
    // A failure before this read belongs to it: the reply it waits for is lost.
    if (const UsbStatus status = TakeFailure(device); status != kUsbSuccess) return status;

    TReceivePump& pump = *device.pump;
    std::unique_lock queueLock(pump.mutex);
    const auto done = [&] {
      return pump.queue.size() >= wanted || pump.failure != kUsbSuccess || pump.gone;
    };
    if (readTimeoutMs_ == kInfiniteTimeout) {
      pump.changed.wait(queueLock, done);
    } else {
      pump.changed.wait_for(queueLock, std::chrono::milliseconds(readTimeoutMs_), done);
    }
    if (pump.queue.size() < wanted && (pump.failure != kUsbSuccess || pump.gone)) {
      queueLock.unlock();
      return TakeFailure(device);
    }
    got = static_cast<std::uint32_t>(std::min<std::size_t>(wanted, pump.queue.size()));
    std::copy_n(pump.queue.begin(), got, buffer);
    pump.queue.erase(pump.queue.begin(), pump.queue.begin() + got);
    return got > 0 ? kUsbSuccess : kUsbReadTimeout;
  }

  UsbStatus Write(UsbHandle handle, const std::uint8_t* data, std::uint32_t count,
                  std::uint32_t& sent) override {
    std::lock_guard lock(mutex_);
    sent = 0;
    const auto it = open_.find(handle);
    if (it == open_.end()) return kUsbInvalidHandle;
    TOpenDevice& device = it->second;
    if (Gone(device) || Left(device)) return kUsbDeviceIoFailed;
    if (count == 0) return kUsbSuccess;
    int transferred = 0;
    const int rc =
        libusb_bulk_transfer(device.handle, device.outEndpoint, const_cast<std::uint8_t*>(data),
                             static_cast<int>(count), &transferred, LibusbTimeout(writeTimeoutMs_));
    sent = static_cast<std::uint32_t>(std::max(transferred, 0));
    if (rc == LIBUSB_SUCCESS) return kUsbSuccess;
    if (rc == LIBUSB_ERROR_NO_DEVICE) {
      MarkGone(device);
    } else if (rc == LIBUSB_ERROR_PIPE) {
      // The halt stays until cleared: clear it, so that the next command can get through.
      if (libusb_clear_halt(device.handle, device.outEndpoint) == LIBUSB_ERROR_NO_DEVICE) {
        MarkGone(device);
      }
    }
    return StatusOf(rc, kUsbWriteTimeout, kUsbWriteError);
  }

  UsbStatus Flush(UsbHandle handle, bool /*transmit*/, bool receive) override {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    if (it == open_.end()) return kUsbInvalidHandle;
    TOpenDevice& device = it->second;
    // Writes complete before they return, so only the receive side holds anything.
    if (receive) {
      TReceivePump& pump = *device.pump;
      std::lock_guard queueLock(pump.mutex);
      pump.queue.clear();
    }
    // What failed with the dropped bytes goes with them; the pump starts again.
    const UsbStatus failure = TakeFailure(device);
    return failure == kUsbDeviceIoFailed ? failure : kUsbSuccess;
  }

  UsbStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    std::lock_guard lock(mutex_);
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
    return kUsbSuccess;
  }

  UsbStatus QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                        std::uint8_t& queueStatus) override {
    std::lock_guard lock(mutex_);
    bytesWaiting = 0;
    queueStatus = kUsbRxEmpty;
    const auto it = open_.find(handle);
    if (it == open_.end()) return kUsbInvalidHandle;
    TOpenDevice& device = it->second;
    const UsbStatus status = TakeFailure(device);
    TReceivePump& pump = *device.pump;
    std::lock_guard queueLock(pump.mutex);
    bytesWaiting = static_cast<std::uint32_t>(pump.queue.size());
    queueStatus = pump.queue.empty() ? kUsbRxEmpty : kUsbRxReady;
    return status;
  }

 private:
  // libusb starts at the first enumeration, not with the program: its start scans the buses.
  // Where the system offers hot-plug notices, they are taken from the start, and the event
  // thread runs from then on: it sleeps in libusb until a device comes or goes.
  bool OpenContext() {
    if (context_ == nullptr && !contextFailed_) {
      contextFailed_ = libusb_init(&context_) != LIBUSB_SUCCESS;
      if (contextFailed_) {
        context_ = nullptr;
      } else if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
        hotplug_ =
            libusb_hotplug_register_callback(
                context_,
                static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                  LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                static_cast<libusb_hotplug_flag>(0), kBoardVendorId, LIBUSB_HOTPLUG_MATCH_ANY,
                LIBUSB_HOTPLUG_MATCH_ANY, &OnHotplug, this, &hotplugHandle_) == LIBUSB_SUCCESS;
        if (hotplug_) StartEvents();
      }
    }
    return context_ != nullptr;
  }

  // On the event thread: only the notice's own lock is taken here, since the backend's lock
  // may be held by a caller waiting for this thread (closing cancels a transfer).
  static int LIBUSB_CALL OnHotplug(libusb_context* /*context*/, libusb_device* device,
                                   libusb_hotplug_event event, void* self) {
    auto& backend = *static_cast<TLibusbBackend*>(self);
    if (!backend.Accepted(device)) return 0;
    if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT) {
      std::lock_guard lock(backend.leftMutex_);
      // Only open devices are matched: old notices of devices never opened are dropped.
      if (backend.left_.size() >= kLeftNoticesKept) backend.left_.erase(backend.left_.begin());
      backend.left_.push_back(device);
    }
    ++backend.notices_;
    return 0;  // stay registered
  }

  bool Accepted(libusb_device* device) const {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS) return false;
    return descriptor.idVendor == kBoardVendorId &&
           std::find(productIds_.begin(), productIds_.end(), descriptor.idProduct) !=
               productIds_.end();
  }

  // Whether a hot-plug notice said the open device left; it is then marked gone. The notice
  // is taken from the list (the device object may be reused once every handle is closed).
  bool Left(TOpenDevice& device) {
    if (!hotplug_) return false;
    libusb_device* mine = libusb_get_device(device.handle);
    {
      std::lock_guard lock(leftMutex_);
      const auto it = std::find(left_.begin(), left_.end(), mine);
      if (it == left_.end()) return false;
      left_.erase(it);
    }
    MarkGone(device);
    return true;
  }

  // Lists the accepted devices in bus order, so that their numbers do not depend on the
  // order in which libusb learnt of them.
  UsbStatus Enumerate() {
    ForgetDevices();
    if (!OpenContext()) return kUsbDeviceNotFound;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    if (n < 0) return kUsbDeviceNotFound;
    for (ssize_t i = 0; i < n; ++i) {
      if (Accepted(list[i])) devices_.push_back(libusb_ref_device(list[i]));
    }
    libusb_free_device_list(list, 1);
    std::sort(devices_.begin(), devices_.end(), [](libusb_device* a, libusb_device* b) {
      return std::tuple(libusb_get_bus_number(a), libusb_get_device_address(a)) <
             std::tuple(libusb_get_bus_number(b), libusb_get_device_address(b));
    });
    return devices_.empty() ? kUsbDeviceNotFound : kUsbSuccess;
  }

  // Claims the vendor interface, finds its bulk endpoints and starts the device's interface.
  UsbStatus SetUp(TOpenDevice& device) {
    libusb_set_auto_detach_kernel_driver(device.handle, 1);
    if (const UsbStatus status = FindEndpoints(device); status != kUsbSuccess) return status;
    if (const int rc = libusb_claim_interface(device.handle, kInterface); rc != LIBUSB_SUCCESS) {
      return StatusOf(rc, kUsbDeviceIoFailed, kUsbDeviceIoFailed);
    }
    for (const auto& [request, value] : {std::pair{kRequestFlowControl, kFlowControlEnable},
                                         std::pair{kRequestControl, kControlOpen}}) {
      const int rc = libusb_control_transfer(device.handle, kVendorRequestOut, request, value, 0,
                                             nullptr, 0, kControlTimeoutMs);
      if (rc < 0) {
        libusb_release_interface(device.handle, kInterface);
        return StatusOf(rc, kUsbDeviceIoFailed, kUsbDeviceIoFailed);
      }
    }
    return kUsbSuccess;
  }

  static UsbStatus FindEndpoints(TOpenDevice& device) {
    libusb_config_descriptor* config = nullptr;
    const int rc = libusb_get_active_config_descriptor(libusb_get_device(device.handle), &config);
    if (rc != LIBUSB_SUCCESS) return StatusOf(rc, kUsbDeviceIoFailed, kUsbDeviceIoFailed);
    for (int i = 0; i < config->bNumInterfaces; ++i) {
      const libusb_interface& interface = config->interface[i];
      if (interface.num_altsetting < 1) continue;
      const libusb_interface_descriptor& setting = interface.altsetting[0];
      if (setting.bInterfaceNumber != kInterface) continue;
      for (int e = 0; e < setting.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
        if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) {
          continue;
        }
        const bool in =
            (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
        std::uint8_t& slot = in ? device.inEndpoint : device.outEndpoint;
        if (slot != 0) continue;
        slot = endpoint.bEndpointAddress;
        if (in) device.inPacketSize = endpoint.wMaxPacketSize & 0x7FF;
      }
    }
    libusb_free_config_descriptor(config);
    return device.inEndpoint != 0 && device.outEndpoint != 0 && device.inPacketSize > 0
               ? kUsbSuccess
               : kUsbDeviceIoFailed;
  }

  UsbStatus StartPump(TOpenDevice& device) {
    TReceivePump& pump = *device.pump;
    pump.transfer = libusb_alloc_transfer(0);
    if (pump.transfer == nullptr) return kUsbSystemError;
    pump.buffer.resize(static_cast<std::size_t>(device.inPacketSize));
    libusb_fill_bulk_transfer(pump.transfer, device.handle, device.inEndpoint, pump.buffer.data(),
                              device.inPacketSize, &OnReceived, &pump, 0);
    return Submit(pump);
  }

  // Submits the stopped transfer again.
  static UsbStatus Submit(TReceivePump& pump) {
    {
      std::lock_guard queueLock(pump.mutex);
      if (pump.inFlight || pump.stopping || pump.gone) return kUsbSuccess;
      pump.inFlight = true;  // nothing else submits it meanwhile
    }
    const int rc = libusb_submit_transfer(pump.transfer);
    if (rc == LIBUSB_SUCCESS) return kUsbSuccess;
    std::lock_guard queueLock(pump.mutex);
    pump.inFlight = false;
    pump.Fail(rc);
    pump.changed.notify_all();
    return StatusOf(rc, kUsbDeviceIoFailed, kUsbDeviceIoFailed);
  }

  // The failure the receive transfer stopped on, reported once; the transfer then starts
  // again, its endpoint's halt cleared first (the halt stays until cleared). A device that
  // has left the bus keeps failing.
  static UsbStatus TakeFailure(TOpenDevice& device) {
    TReceivePump& pump = *device.pump;
    UsbStatus failure;
    bool halted;
    {
      std::lock_guard queueLock(pump.mutex);
      if (pump.gone) return kUsbDeviceIoFailed;
      failure = std::exchange(pump.failure, kUsbSuccess);
      halted = std::exchange(pump.halted, false);
    }
    if (failure == kUsbSuccess) return kUsbSuccess;
    if (halted) {
      if (libusb_clear_halt(device.handle, device.inEndpoint) == LIBUSB_ERROR_NO_DEVICE) {
        MarkGone(device);
        return failure;
      }
    }
    Submit(pump);
    return failure;
  }

  static bool Gone(TOpenDevice& device) {
    std::lock_guard queueLock(device.pump->mutex);
    return device.pump->gone;
  }

  static void MarkGone(TOpenDevice& device) {
    std::lock_guard queueLock(device.pump->mutex);
    device.pump->gone = true;
    device.pump->changed.notify_all();
  }

  // Cancels the receive transfer and waits for it to come back; false when it does not.
  static bool StopPump(TReceivePump& pump) {
    std::unique_lock queueLock(pump.mutex);
    pump.stopping = true;
    if (pump.inFlight) {
      queueLock.unlock();
      libusb_cancel_transfer(pump.transfer);
      queueLock.lock();
    }
    return pump.changed.wait_for(queueLock, kCancelWait, [&] { return !pump.inFlight; });
  }

  // Stops the receive transfer, releases the interface and closes the handle.
  void ShutDown(TOpenDevice& device) {
    TReceivePump& pump = *device.pump;
    if (pump.transfer != nullptr) {
      // A transfer libusb still holds must not be freed; it is left to the process's end.
      if (StopPump(pump)) libusb_free_transfer(pump.transfer);
      pump.transfer = nullptr;
    }
    libusb_release_interface(device.handle, kInterface);
    libusb_close(device.handle);
    device.handle = nullptr;
  }

  void CloseDevice(TOpenDevice& device) {
    // A board pulled out or already reset may refuse this; closing goes on regardless.
    if (!Gone(device)) {
      libusb_control_transfer(device.handle, kVendorRequestOut, kRequestControl, kControlClose, 0,
                              nullptr, 0, kControlTimeoutMs);
    }
    ShutDown(device);
  }

  // The thread that completes transfers, running while a device is open.
  void StartEvents() {
    if (events_.joinable()) return;
    stopEvents_ = false;
    events_ = std::thread([this] {
      while (!stopEvents_.load()) libusb_handle_events(context_);
    });
  }

  void StopEvents() {
    if (!events_.joinable()) return;
    stopEvents_ = true;
    libusb_interrupt_event_handler(context_);
    events_.join();
  }

  static UsbStatus ReadString(libusb_device_handle* handle, std::uint8_t index, std::string& text) {
    std::array<std::uint8_t, 255> buffer{};
    // The first language the device offers; US English when it lists none.
    std::uint16_t language = kEnglishUs;
    int rc =
        libusb_get_string_descriptor(handle, 0, 0, buffer.data(), static_cast<int>(buffer.size()));
    if (rc >= 4 && buffer[1] == LIBUSB_DT_STRING) {
      language = static_cast<std::uint16_t>(buffer[2] | (buffer[3] << 8));
    }
    rc = libusb_get_string_descriptor(handle, index, language, buffer.data(),
                                      static_cast<int>(buffer.size()));
    if (rc < 0) return StatusOf(rc, kUsbDeviceIoFailed, kUsbDeviceIoFailed);
    text = DecodeStringDescriptor(std::span(buffer.data(), static_cast<std::size_t>(rc)));
    return kUsbSuccess;
  }

  libusb_device_handle* OpenHandleOf(libusb_device* device) const {
    for (const auto& [id, opened] : open_) {
      if (libusb_get_device(opened.handle) == device) return opened.handle;
    }
    return nullptr;
  }

  void ForgetDevices() {
    for (libusb_device* device : devices_) libusb_unref_device(device);
    devices_.clear();
  }

  std::mutex mutex_;
  libusb_context* context_ = nullptr;
  bool contextFailed_ = false;
  const std::vector<std::uint16_t> productIds_;
  std::vector<libusb_device*> devices_;  // numbered as at the last listing
  std::map<UsbHandle, TOpenDevice> open_;
  UsbHandle nextHandle_ = 1;
  std::uint32_t readTimeoutMs_ = kDefaultTimeoutMs;
  std::uint32_t writeTimeoutMs_ = kDefaultTimeoutMs;
  std::thread events_;
  std::atomic<bool> stopEvents_ = false;
  bool hotplug_ = false;
  libusb_hotplug_callback_handle hotplugHandle_ = 0;
  std::atomic<std::uint64_t> notices_ = 0;  // hot-plug notices of accepted devices, both ways
  std::mutex leftMutex_;
  std::vector<libusb_device*> left_;  // devices a notice said left, not yet matched
};

}  // namespace

std::shared_ptr<TUsbBackend> MakeLibusbBackend() {
  return std::make_shared<TLibusbBackend>();
}

}  // namespace riradevir
