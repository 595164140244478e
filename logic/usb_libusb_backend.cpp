#include "logic/usb_libusb_backend.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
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
// A queue poll only collects what is already on its way; it must not hold up the caller's
// 100 ms reply wait.
constexpr unsigned kPollTimeoutMs = 1;
// Enough draining reads to empty the device's buffers, bounded against a device that keeps
// sending.
constexpr int kMaxDrainReads = 64;
// A multiple of every bulk packet size, so that a read never overflows.
constexpr std::size_t kReadChunk = 4096;
constexpr std::uint32_t kDefaultTimeoutMs = 1000;
constexpr std::uint32_t kInfiniteTimeout = 0xFFFFFFFF;
constexpr std::uint16_t kEnglishUs = 0x0409;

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

struct TOpenDevice {
  libusb_device_handle* handle = nullptr;
  std::uint8_t inEndpoint = 0;
  std::uint8_t outEndpoint = 0;
  std::vector<std::uint8_t> received;  // host-side receive buffer, oldest byte first
};

class TLibusbBackend final : public TUsbBackend {
 public:
  TLibusbBackend() : productIds_(AcceptedUsbProductIds()) {
    if (libusb_init(&context_) != LIBUSB_SUCCESS) context_ = nullptr;
  }

  ~TLibusbBackend() override {
    for (auto& [id, device] : open_) CloseDevice(device);
    ForgetDevices();
    if (context_ != nullptr) libusb_exit(context_);
  }

  UsbStatus DeviceCount(std::uint32_t& count) override {
    std::lock_guard lock(mutex_);
    count = 0;
    ForgetDevices();
    if (context_ == nullptr) return kUsbDeviceNotFound;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    if (n < 0) return kUsbDeviceNotFound;
    for (ssize_t i = 0; i < n; ++i) {
      libusb_device_descriptor descriptor{};
      if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS) continue;
      if (descriptor.idVendor != kBoardVendorId) continue;
      if (std::find(productIds_.begin(), productIds_.end(), descriptor.idProduct) ==
          productIds_.end()) {
        continue;
      }
      devices_.push_back(libusb_ref_device(list[i]));
    }
    libusb_free_device_list(list, 1);
    count = static_cast<std::uint32_t>(devices_.size());
    return devices_.empty() ? kUsbDeviceNotFound : kUsbSuccess;
  }

  UsbStatus ProductString(std::uint32_t device, std::uint32_t option, std::string& text) override {
    std::lock_guard lock(mutex_);
    text.clear();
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
    if (device >= devices_.size()) return kUsbDeviceNotFound;
    TOpenDevice opened;
    if (const int rc = libusb_open(devices_[device], &opened.handle); rc != LIBUSB_SUCCESS) {
      return StatusOf(rc, kUsbDeviceIoFailed, kUsbDeviceIoFailed);
    }
    if (const UsbStatus status = SetUp(opened); status != kUsbSuccess) {
      libusb_close(opened.handle);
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
    CloseDevice(it->second);
    open_.erase(it);
    return kUsbSuccess;
  }

  UsbStatus Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    std::lock_guard lock(mutex_);
    got = 0;
    const auto it = open_.find(handle);
    if (it == open_.end()) return kUsbInvalidHandle;
    TOpenDevice& device = it->second;
    if (wanted == 0) return kUsbSuccess;
    if (device.received.empty()) {
      const UsbStatus status = Receive(device, LibusbTimeout(readTimeoutMs_));
      if (status != kUsbSuccess) return status;
      if (device.received.empty()) return kUsbReadTimeout;
    }
    got = static_cast<std::uint32_t>(std::min<std::size_t>(wanted, device.received.size()));
    std::memcpy(buffer, device.received.data(), got);
    device.received.erase(device.received.begin(), device.received.begin() + got);
    return kUsbSuccess;
  }

  UsbStatus Write(UsbHandle handle, const std::uint8_t* data, std::uint32_t count,
                  std::uint32_t& sent) override {
    std::lock_guard lock(mutex_);
    sent = 0;
    const auto it = open_.find(handle);
    if (it == open_.end()) return kUsbInvalidHandle;
    if (count == 0) return kUsbSuccess;
    int transferred = 0;
    const int rc = libusb_bulk_transfer(it->second.handle, it->second.outEndpoint,
                                        const_cast<std::uint8_t*>(data), static_cast<int>(count),
                                        &transferred, LibusbTimeout(writeTimeoutMs_));
    sent = static_cast<std::uint32_t>(std::max(transferred, 0));
    return rc == LIBUSB_SUCCESS ? kUsbSuccess : StatusOf(rc, kUsbWriteTimeout, kUsbWriteError);
  }

  UsbStatus Flush(UsbHandle handle, bool /*transmit*/, bool receive) override {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    if (it == open_.end()) return kUsbInvalidHandle;
    // Writes complete before they return, so only the receive side holds anything.
    if (!receive) return kUsbSuccess;
    TOpenDevice& device = it->second;
    for (int i = 0; i < kMaxDrainReads; ++i) {
      device.received.clear();
      if (Receive(device, kPollTimeoutMs) != kUsbSuccess || device.received.empty()) break;
    }
    device.received.clear();
    return kUsbSuccess;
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
    const UsbStatus status = Receive(device, kPollTimeoutMs);
    bytesWaiting = static_cast<std::uint32_t>(device.received.size());
    queueStatus = device.received.empty() ? kUsbRxEmpty : kUsbRxReady;
    return status;
  }

 private:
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
        std::uint8_t& slot =
            (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN
                ? device.inEndpoint
                : device.outEndpoint;
        if (slot == 0) slot = endpoint.bEndpointAddress;
      }
    }
    libusb_free_config_descriptor(config);
    return device.inEndpoint != 0 && device.outEndpoint != 0 ? kUsbSuccess : kUsbDeviceIoFailed;
  }

  // Appends what the device sends within `timeoutMs`; nothing arriving is not an error.
  static UsbStatus Receive(TOpenDevice& device, unsigned timeoutMs) {
    std::array<std::uint8_t, kReadChunk> chunk;
    int transferred = 0;
    const int rc = libusb_bulk_transfer(device.handle, device.inEndpoint, chunk.data(),
                                        static_cast<int>(chunk.size()), &transferred, timeoutMs);
    if (transferred > 0) {
      device.received.insert(device.received.end(), chunk.begin(), chunk.begin() + transferred);
    }
    if (rc == LIBUSB_SUCCESS || rc == LIBUSB_ERROR_TIMEOUT) return kUsbSuccess;
    return StatusOf(rc, kUsbReadTimeout, kUsbReadError);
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

  void CloseDevice(TOpenDevice& device) {
    // A board pulled out or already reset may refuse this; closing goes on regardless.
    libusb_control_transfer(device.handle, kVendorRequestOut, kRequestControl, kControlClose, 0,
                            nullptr, 0, kControlTimeoutMs);
    libusb_release_interface(device.handle, kInterface);
    libusb_close(device.handle);
    device.handle = nullptr;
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
  const std::vector<std::uint16_t> productIds_;
  std::vector<libusb_device*> devices_;  // numbered as at the last DeviceCount
  std::map<UsbHandle, TOpenDevice> open_;
  UsbHandle nextHandle_ = 1;
  std::uint32_t readTimeoutMs_ = kDefaultTimeoutMs;
  std::uint32_t writeTimeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace

std::shared_ptr<TUsbBackend> MakeLibusbBackend() {
  return std::make_shared<TLibusbBackend>();
}

}  // namespace riradevir
