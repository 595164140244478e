#pragma once
// The board's USB device operations on the default board's link (board_context.h): each
// holds that link's lock around its single backend call and returns the backend's status
// unchanged. Code below the faces works through a TUsbLink it was given.

#include <cstdint>

#include "logic/usb_backend.h"
#include "logic/usb_link.h"

namespace riradevir {

UsbStatus UsbDeviceCount(std::uint32_t* count);
// Fills a zero-terminated string of at most kUsbProductStringSize bytes.
UsbStatus UsbProductString(std::uint32_t device, char* buffer, std::uint32_t option);
UsbStatus UsbOpen(std::uint32_t device, UsbHandle* handle);
UsbStatus UsbClose(UsbHandle handle);
UsbStatus UsbRead(UsbHandle handle, void* buffer, std::uint32_t wanted, std::uint32_t* got);
UsbStatus UsbWrite(UsbHandle handle, const void* buffer, std::uint32_t count, std::uint32_t* sent);
UsbStatus UsbFlush(UsbHandle handle, bool transmit, bool receive);
UsbStatus UsbSetTimeouts(std::uint32_t readMs, std::uint32_t writeMs);
UsbStatus UsbQueueStatus(UsbHandle handle, std::uint32_t* bytesWaiting, std::uint8_t* queueStatus);
// What TUsbBackend::IsGone and TUsbBackend::DeviceListStamp tell, under the same lock.
bool UsbDeviceGone(UsbHandle handle);
std::uint64_t UsbDeviceListStamp();

// Returns on success (0, 15); otherwise throws TUsbError (logic/errors.h), whose text
// is the status text.
void CheckUsbStatus(UsbStatus status);

}  // namespace riradevir
