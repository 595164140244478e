#pragma once
// Several USB backends seen as one: devices numbered through the parts in order (the real
// boards first when the libusb backend is the first part), handles of its own so that the
// parts' handles never clash. A handle carries its part's number beside the part's own handle,
// so that the calls of several boards' links find their part without a shared lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/usb_backend.h"

namespace riradevir::sim {

class TCompositeUsbBackend : public TUsbBackend {
 public:
  explicit TCompositeUsbBackend(std::vector<std::shared_ptr<TUsbBackend>> parts);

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
  bool IsGone(UsbHandle handle) override;
  // Changes when any part's stamp changes.
  std::uint64_t DeviceListStamp() override;

 private:
  struct TRoute {
    TUsbBackend* part = nullptr;
    UsbHandle inner = kInvalidUsbHandle;
  };

  // The part that holds device `device` and its number there.
  TUsbBackend* Locate(std::uint32_t device, std::uint32_t& local, std::size_t& index);
  bool Route(UsbHandle handle, TRoute& route) const;

  std::vector<std::shared_ptr<TUsbBackend>> parts_;
};

}  // namespace riradevir::sim
