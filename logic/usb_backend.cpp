#include "logic/usb_backend.h"

#include <mutex>
#include <string>
#include <utility>

namespace riradevir {

namespace {

// Until a program's root chooses a backend (real boards through libusb, the virtual board):
// no boards at all.
class TNoBoardsBackend : public TUsbBackend {
 public:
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
  UsbStatus SetTimeouts(std::uint32_t, std::uint32_t) override { return kUsbSuccess; }
  UsbStatus QueueStatus(UsbHandle, std::uint32_t&, std::uint8_t&) override {
    return kUsbInvalidHandle;
  }
};

constinit std::mutex backendMutex;

// Never destroyed: objects torn down at exit (the layer closes its device then) may still
// reach the backend after static destruction has begun.
std::shared_ptr<TUsbBackend>& SelectedBackend() {
  static auto* selected = new std::shared_ptr<TUsbBackend>();
  return *selected;
}

}  // namespace

std::shared_ptr<TUsbBackend> GetUsbBackend() {
  std::lock_guard lock(backendMutex);
  auto& selected = SelectedBackend();
  if (!selected) selected = std::make_shared<TNoBoardsBackend>();
  return selected;
}

void SetUsbBackend(std::shared_ptr<TUsbBackend> backend) {
  ExchangeUsbBackend(std::move(backend));
}

std::shared_ptr<TUsbBackend> ExchangeUsbBackend(std::shared_ptr<TUsbBackend> backend) {
  std::lock_guard lock(backendMutex);
  return std::exchange(SelectedBackend(), std::move(backend));
}

}  // namespace riradevir
