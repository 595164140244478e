/*
 * Turns a failed USB status into TUsbError; success and pending pass.
 */
#include "logic/usb_device.h"

#include "logic/errors.h"

namespace riradevir {

void CheckUsbStatus(UsbStatus status) {
  if (status == kUsbSuccess || status == kUsbIoPending) return;
  throw TUsbError(status);
}

}  // namespace riradevir
