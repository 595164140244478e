// The accessors of the single instances, as views of the default board's context: what the
// window and the command-line program are built from, and what tests reset.
#include "logic/board_context.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "logic/usb_device.h"
#include "logic/usb_link.h"

namespace riradevir {
namespace {

// Every USB and emulation accessor below goes through this one link. A backend or emulation flag
// set here therefore applies to all later Usb* calls on the default board.
TUsbLink& DefaultLink() {
  return DefaultBoardContext().Link();
}

}  // namespace

// Returns the default context's shared wrapper. The matching Reset…ForTests acts on that same
// context, so later getter calls see the reset.
std::shared_ptr<TIOWrapper> GetIOWrapper() {
  return DefaultBoardContext().WrapperShared();
}
void ResetIOWrapperForTests() {
  DefaultBoardContext().ResetWrapperForTests();
}

std::shared_ptr<TLayerIO> GetLayerIO() {
  return DefaultBoardContext().LayerShared();
}
void ResetLayerIOForTests() {
  DefaultBoardContext().ResetLayerForTests();
}

std::shared_ptr<TRegistersSet> GetRegistersSet() {
  return DefaultBoardContext().RegistersShared();
}
void ResetRegistersSetForTests() {
  DefaultBoardContext().ResetRegistersForTests();
}

std::shared_ptr<TUsbBackend> GetUsbBackend() {
  return DefaultLink().Backend();
}
// Drops the backend that ExchangeBackend hands back, whereas ExchangeUsbBackend returns it to the
// caller.
void SetUsbBackend(std::shared_ptr<TUsbBackend> backend) {
  DefaultLink().ExchangeBackend(std::move(backend));
}
std::shared_ptr<TUsbBackend> ExchangeUsbBackend(std::shared_ptr<TUsbBackend> backend) {
  return DefaultLink().ExchangeBackend(std::move(backend));
}

// The emulation flag lives on the default link, so it has no effect on another context's link.
bool EmulationMode() {
  return DefaultLink().Emulated();
}
void SetEmulationMode(bool on) {
  DefaultLink().SetEmulated(on);
}

// This and each Usb* function below pass their arguments to the default link and return its status
// unchanged.
UsbStatus UsbDeviceCount(std::uint32_t* count) {
  return DefaultLink().DeviceCount(count);
}
UsbStatus UsbProductString(std::uint32_t device, char* buffer, std::uint32_t option) {
  return DefaultLink().ProductString(device, buffer, option);
}
UsbStatus UsbOpen(std::uint32_t device, UsbHandle* handle) {
  return DefaultLink().Open(device, handle);
}
UsbStatus UsbClose(UsbHandle handle) {
  return DefaultLink().Close(handle);
}
UsbStatus UsbRead(UsbHandle handle, void* buffer, std::uint32_t wanted, std::uint32_t* got) {
  return DefaultLink().Read(handle, buffer, wanted, got);
}
UsbStatus UsbWrite(UsbHandle handle, const void* buffer, std::uint32_t count, std::uint32_t* sent) {
  return DefaultLink().Write(handle, buffer, count, sent);
}
UsbStatus UsbFlush(UsbHandle handle, bool transmit, bool receive) {
  return DefaultLink().Flush(handle, transmit, receive);
}
UsbStatus UsbSetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
  return DefaultLink().SetTimeouts(readMs, writeMs);
}
UsbStatus UsbQueueStatus(UsbHandle handle, std::uint32_t* bytesWaiting, std::uint8_t* queueStatus) {
  return DefaultLink().QueueStatus(handle, bytesWaiting, queueStatus);
}
bool UsbDeviceGone(UsbHandle handle) {
  return DefaultLink().DeviceGone(handle);
}
std::uint64_t UsbDeviceListStamp() {
  return DefaultLink().DeviceListStamp();
}

}  // namespace riradevir
