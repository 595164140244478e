#pragma once
// The USB backend for real boards, on libusb-1.0.

#include <memory>

#include "logic/usb_backend.h"

namespace riradevir {

// Devices are those of kBoardVendorId with an accepted product id (usb_product_ids.h),
// numbered in the order of the last DeviceCount. Without USB access (libusb cannot start)
// DeviceCount reports kUsbDeviceNotFound.
//
// While a device is open, a receive transfer is always pending on its bulk IN endpoint and
// a thread of the backend completes it into a host-side queue: the queue status and reads
// are answered from that queue, and waiting for a reply does no USB work. The thread stops
// when the last device is closed.
std::shared_ptr<TUsbBackend> MakeLibusbBackend();

}  // namespace riradevir
