#include "logic/usb_backend.h"

#include <mutex>
#include <utility>

#include "logic/usb_libusb_backend.h"

namespace riradevir {

namespace {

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
  if (!selected) selected = MakeLibusbBackend();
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
