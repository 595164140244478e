#pragma once
// The USB backend for real boards, on libusb-1.0.

#include <memory>

#include "logic/usb_backend.h"

namespace riradevir {

// Devices are those of kBoardVendorId with an accepted product id (usb_product_ids.h),
// numbered in the order of the last DeviceCount. Without USB access (libusb cannot start)
// DeviceCount reports kUsbDeviceNotFound.
std::shared_ptr<TUsbBackend> MakeLibusbBackend();

}  // namespace riradevir
