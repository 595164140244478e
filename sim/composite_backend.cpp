/*
 * Presents several TUsbBackend parts as one backend. Device numbers come from walking the parts in
 * order and subtracting each part's count, so they shift whenever an earlier part gains or loses
 * devices. Handles instead encode the part that opened them, so after Open every per-handle call
 * is routed by bit arithmetic alone, without enumerating again. One part's enumeration failure is
 * swallowed as a zero count and reported only when no part has any device. SetTimeouts goes to
 * every part, and all parts' device list stamps are folded into one value.
 */
#include "sim/composite_backend.h"

#include <utility>
#include <vector>

namespace riradevir::sim {
namespace {

// A part that fails to enumerate counts as having no devices, so that one broken backend
// does not hide the others.
std::uint32_t CountOf(TUsbBackend& part, UsbStatus& failure) {
  std::uint32_t count = 0;
  const UsbStatus status = part.DeviceCount(count);
  if (status == kUsbSuccess) {
    return count;
  }
  // Only the first failure other than not-found is kept; once failure holds it, later errors do
  // not overwrite it.
  if (status != kUsbDeviceNotFound && failure == kUsbDeviceNotFound) {
    failure = status;
  }
  return 0;
}

// A composite handle: (part number + 1) above kInnerBits, the part's own handle below.
constexpr int kInnerBits = 40;
// Example: part index 0 with inner handle 7 gives (1 << 40) | 7; the part number is one-based, so
// a routable handle is never 0.
constexpr UsbHandle kInnerMask = (UsbHandle{1} << kInnerBits) - 1;

}  // namespace

TCompositeUsbBackend::TCompositeUsbBackend(std::vector<std::shared_ptr<TUsbBackend>> parts)
    : parts_(std::move(parts)) {
  // Null parts are removed up front, so every later loop can dereference each part without a
  // check.
  std::erase(parts_, nullptr);
}

UsbStatus TCompositeUsbBackend::DeviceCount(std::uint32_t& count) {
  UsbStatus failure = kUsbDeviceNotFound;
  count = 0;
  for (const auto& part : parts_) {
    count += CountOf(*part, failure);
  }
  // When any device is found, other parts' failures are hidden; when none is found, the result is
  // the first real error or kUsbDeviceNotFound.
  return count == 0 ? failure : kUsbSuccess;
}

TUsbBackend* TCompositeUsbBackend::Locate(std::uint32_t device, std::uint32_t& local,
                                          std::size_t& index) {
  UsbStatus ignored = kUsbDeviceNotFound;
  // Counts are fetched anew on each call, so a device number holds only against the counts at that
  // moment. Example: with counts 2 and 3, device 3 passes the first part, drops to 1, and lands on
  // the second part as its local device 1.
  for (index = 0; index < parts_.size(); ++index) {
    const std::uint32_t count = CountOf(*parts_[index], ignored);
    if (device < count) {
      local = device;
      return parts_[index].get();
    }
    device -= count;
  }
  return nullptr;
}

bool TCompositeUsbBackend::Route(UsbHandle handle, TRoute& route) const {
  // Zero and negative values are rejected before the shift; the part number must then name an
  // existing part, counting from 1.
  if (handle <= 0) return false;
  const auto number = static_cast<std::size_t>(handle >> kInnerBits);
  if (number == 0 || number > parts_.size()) return false;
  route = {parts_[number - 1].get(), handle & kInnerMask};
  return true;
}

UsbStatus TCompositeUsbBackend::ProductString(std::uint32_t device, std::uint32_t option,
                                              std::string& text) {
  std::uint32_t local = 0;
  std::size_t index = 0;
  TUsbBackend* part = Locate(device, local, index);
  return part ? part->ProductString(local, option, text) : kUsbDeviceNotFound;
}

UsbStatus TCompositeUsbBackend::Open(std::uint32_t device, UsbHandle& handle) {
  std::uint32_t local = 0;
  std::size_t index = 0;
  TUsbBackend* part = Locate(device, local, index);
  if (!part) {
    return kUsbDeviceNotFound;
  }
  UsbHandle inner = kInvalidUsbHandle;
  const UsbStatus status = part->Open(local, inner);
  if (status == kUsbSuccess) {
    // The inner handle must be non-negative and fit in 40 bits, or the part number would overlap
    // it; such a handle is closed again so the part keeps no device open that no composite handle
    // can reach.
    if (inner < 0 || inner > kInnerMask) {
      // A part's handle that does not fit beside its number: not ours to hand out.
      part->Close(inner);
      return kUsbSystemError;
    }
    // Part index plus one goes in the high bits and the part's own handle in the low 40; Route
    // undoes exactly this.
    handle = static_cast<UsbHandle>(index + 1) << kInnerBits | inner;
  }
  return status;
}

UsbStatus TCompositeUsbBackend::Close(UsbHandle handle) {
  TRoute route;
  if (!Route(handle, route)) {
    return kUsbInvalidHandle;
  }
  return route.part->Close(route.inner);
}

UsbStatus TCompositeUsbBackend::Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                                     std::uint32_t& got) {
  TRoute route;
  if (!Route(handle, route)) {
    got = 0;
    return kUsbInvalidHandle;
  }
  return route.part->Read(route.inner, buffer, wanted, got);
}

UsbStatus TCompositeUsbBackend::Write(UsbHandle handle, const std::uint8_t* data,
                                      std::uint32_t count, std::uint32_t& sent) {
  TRoute route;
  if (!Route(handle, route)) {
    sent = 0;
    return kUsbInvalidHandle;
  }
  return route.part->Write(route.inner, data, count, sent);
}

UsbStatus TCompositeUsbBackend::Flush(UsbHandle handle, bool transmit, bool receive) {
  TRoute route;
  if (!Route(handle, route)) {
    return kUsbInvalidHandle;
  }
  return route.part->Flush(route.inner, transmit, receive);
}

UsbStatus TCompositeUsbBackend::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
  UsbStatus result = kUsbSuccess;
  for (const auto& part : parts_) {
    const UsbStatus status = part->SetTimeouts(readMs, writeMs);
    // Every part gets the timeouts even after one fails; the first failing status is the one
    // returned.
    if (result == kUsbSuccess) {
      result = status;
    }
  }
  return result;
}

UsbStatus TCompositeUsbBackend::QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                                            std::uint8_t& queueStatus) {
  TRoute route;
  if (!Route(handle, route)) {
    bytesWaiting = 0;
    return kUsbInvalidHandle;
  }
  return route.part->QueueStatus(route.inner, bytesWaiting, queueStatus);
}

bool TCompositeUsbBackend::IsGone(UsbHandle handle) {
  TRoute route;
  // A handle that routes to no part reads as not gone, the same as a live one.
  return Route(handle, route) && route.part->IsGone(route.inner);
}

std::uint64_t TCompositeUsbBackend::DeviceListStamp() {
  std::uint64_t stamp = 0;
  for (const auto& part : parts_) {
    // Each part's stamp is folded in by multiply-and-add in part order, so the result depends on
    // every stamp and on their order.
    stamp = stamp * 1000003 + part->DeviceListStamp();
  }
  return stamp;
}

}  // namespace riradevir::sim
