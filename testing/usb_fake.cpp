/*
 * Implements the recording fake behind one mutex. Each backend call takes the lock, asks TakeFault
 * for an injected status first, then checks the device index or handle, changes the shared state
 * and ends in Record, which appends the TUsbCall and returns its status. Replies reach received_
 * only through AppendReply, and Read and QueueStatus count only the leading chunks whose moment
 * has passed. Read unlocks while it sleeps and Write unlocks while the responder runs, so other
 * threads may change the state in between. TScopedUsbBackend swaps the installed backend on
 * construction and puts the old one back on destruction.
 */
#include "testing/usb_fake.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace riradevir {

// kNames is indexed by the enumerator's value, so its order must follow UsbOp, and a new operation
// needs its name at the same position.
std::ostream& operator<<(std::ostream& out, UsbOp op) {
  static constexpr const char* kNames[] = {"DeviceCount", "ProductString", "Open",
                                           "Close",       "Read",          "Write",
                                           "Flush",       "SetTimeouts",   "QueueStatus"};
  return out << kNames[static_cast<int>(op)];
}

TRecordingUsbDevice::TRecordingUsbDevice(std::vector<TFakeUsbDevice> devices)
    : devices_(std::move(devices)) {}

void TRecordingUsbDevice::SetDevices(std::vector<TFakeUsbDevice> devices) {
  std::lock_guard lock(mutex_);
  devices_ = std::move(devices);
}

void TRecordingUsbDevice::AddDevice(std::string serialNumber, std::string description) {
  std::lock_guard lock(mutex_);
  devices_.push_back({std::move(serialNumber), std::move(description)});
}

void TRecordingUsbDevice::QueueReply(TUsbPacket bytes, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  AppendReply(std::move(bytes), delay);
}

void TRecordingUsbDevice::SetResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

void TRecordingUsbDevice::SetEmptyReadStatus(UsbStatus status) {
  std::lock_guard lock(mutex_);
  emptyReadStatus_ = status;
}

void TRecordingUsbDevice::FailNext(UsbOp op, UsbStatus status) {
  std::lock_guard lock(mutex_);
  failNext_[op].push_back(status);
}

void TRecordingUsbDevice::FailAlways(UsbOp op, UsbStatus status) {
  std::lock_guard lock(mutex_);
  failAlways_[op] = status;
}

void TRecordingUsbDevice::SetSilent(bool silent) {
  std::lock_guard lock(mutex_);
  silent_ = silent;
}

// Like SetReplyDelay and SetSilent, this is applied inside AppendReply when a reply is appended,
// so chunks already in received_ keep their size and moment.
void TRecordingUsbDevice::SetReplyLimit(std::optional<std::size_t> bytes) {
  std::lock_guard lock(mutex_);
  replyLimit_ = bytes;
}

void TRecordingUsbDevice::SetReplyDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  replyDelay_ = delay;
}

// Devices, queued replies, the responder, the empty-read status, open handles and the record are
// left as they are.
void TRecordingUsbDevice::ClearFaults() {
  std::lock_guard lock(mutex_);
  failNext_.clear();
  failAlways_.clear();
  silent_ = false;
  replyLimit_.reset();
  replyDelay_ = {};
}

// Returns a copy taken under the lock, so a test can inspect it while other threads keep calling.
std::vector<TUsbCall> TRecordingUsbDevice::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<TUsbCall> TRecordingUsbDevice::Calls(UsbOp op) const {
  std::lock_guard lock(mutex_);
  std::vector<TUsbCall> result;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
               [op](const TUsbCall& call) { return call.op == op; });
  return result;
}

// Calls still holds the bytes of failed writes; only the ones that returned kUsbSuccess count
// here.
std::vector<TUsbPacket> TRecordingUsbDevice::Writes() const {
  std::lock_guard lock(mutex_);
  std::vector<TUsbPacket> result;
  for (const TUsbCall& call : calls_) {
    if (call.op == UsbOp::Write && call.status == kUsbSuccess) result.push_back(call.data);
  }
  return result;
}

TUsbPacket TRecordingUsbDevice::ReadBytes() const {
  std::lock_guard lock(mutex_);
  TUsbPacket result;
  for (const TUsbCall& call : calls_) {
    if (call.op == UsbOp::Read && call.status == kUsbSuccess) {
      result.insert(result.end(), call.data.begin(), call.data.end());
    }
  }
  return result;
}

void TRecordingUsbDevice::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

// Unlike QueueStatus, this also counts delayed chunks that are not visible yet.
std::size_t TRecordingUsbDevice::PendingBytes() const {
  std::lock_guard lock(mutex_);
  std::size_t total = 0;
  for (const TChunk& chunk : received_) total += chunk.bytes.size();
  return total;
}

std::uint32_t TRecordingUsbDevice::ReadTimeoutMs() const {
  std::lock_guard lock(mutex_);
  return readTimeoutMs_;
}

std::uint32_t TRecordingUsbDevice::WriteTimeoutMs() const {
  std::lock_guard lock(mutex_);
  return writeTimeoutMs_;
}

std::vector<UsbHandle> TRecordingUsbDevice::OpenHandles() const {
  std::lock_guard lock(mutex_);
  return openHandles_;
}

// count is zeroed first, so a faulted call reports 0; an empty list records count 0 with
// kUsbDeviceNotFound.
UsbStatus TRecordingUsbDevice::DeviceCount(std::uint32_t& count) {
  std::lock_guard lock(mutex_);
  count = 0;
  TUsbCall call{.op = UsbOp::DeviceCount};
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
  } else {
    count = static_cast<std::uint32_t>(devices_.size());
    call.count = count;
    call.status = devices_.empty() ? kUsbDeviceNotFound : kUsbSuccess;
  }
  return Record(std::move(call));
}

UsbStatus TRecordingUsbDevice::ProductString(std::uint32_t device, std::uint32_t option,
                                             std::string& text) {
  std::lock_guard lock(mutex_);
  // Cleared up front so every failure path leaves the text empty; success keeps the TUsbCall
  // default status.
  text.clear();
  TUsbCall call{.op = UsbOp::ProductString, .device = device, .option = option};
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
  } else if (device >= devices_.size()) {
    call.status = kUsbDeviceNotFound;
  } else if (option == kUsbSerialNumberOption) {
    text = devices_[device].serialNumber;
  } else if (option == kUsbDescriptionOption) {
    text = devices_[device].description;
  } else {
    call.status = kUsbInvalidParameter;
  }
  return Record(std::move(call));
}

UsbStatus TRecordingUsbDevice::Open(std::uint32_t device, UsbHandle& handle) {
  std::lock_guard lock(mutex_);
  handle = kInvalidUsbHandle;
  TUsbCall call{.op = UsbOp::Open, .device = device};
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
  } else if (device >= devices_.size()) {
    call.status = kUsbDeviceNotFound;
  } else {
    // nextHandle_ only grows, so handles are never reused: two Opens give 0x100 and 0x101, and an
    // Open after closing 0x100 gives 0x102.
    handle = nextHandle_++;
    openHandles_.push_back(handle);
    call.handle = handle;
  }
  return Record(std::move(call));
}

UsbStatus TRecordingUsbDevice::Close(UsbHandle handle) {
  std::lock_guard lock(mutex_);
  TUsbCall call{.op = UsbOp::Close, .handle = handle};
  const auto it = std::find(openHandles_.begin(), openHandles_.end(), handle);
  // On a fault the handle stays open even if it was found.
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
  } else if (it == openHandles_.end()) {
    call.status = kUsbInvalidHandle;
  } else {
    openHandles_.erase(it);
  }
  return Record(std::move(call));
}

UsbStatus TRecordingUsbDevice::Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                                    std::uint32_t& got) {
  std::unique_lock lock(mutex_);
  got = 0;
  TUsbCall call{.op = UsbOp::Read, .handle = handle, .wanted = wanted};
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
    return Record(std::move(call));
  }
  if (std::find(openHandles_.begin(), openHandles_.end(), handle) == openHandles_.end()) {
    call.status = kUsbInvalidHandle;
    return Record(std::move(call));
  }
  // A real read waits up to its time-out for the first byte; wait only when one will come.
  if (wanted > 0 && VisibleBytes(Clock::now()) == 0 && !received_.empty()) {
    const Clock::time_point due = received_.front().visibleAt;
    if (due - Clock::now() <= std::chrono::milliseconds(readTimeoutMs_)) {
      lock.unlock();
      std::this_thread::sleep_until(due);
      lock.lock();
    }
  }
  // Recomputed after relocking because another thread may have flushed or appended in the
  // meantime.
  std::size_t available = VisibleBytes(Clock::now());
  // A read of zero bytes skips the wait and succeeds with nothing taken.
  if (available == 0 && wanted > 0) {
    call.status = emptyReadStatus_;
    return Record(std::move(call));
  }
  // Takes from the front chunks, up to the visible count; a partly read chunk stays at the front.
  // Visible {1,2,3} and {4,5} with wanted 4 return 1,2,3,4 and leave {5}.
  while (call.data.size() < wanted && available > 0) {
    TChunk& chunk = received_.front();
    const std::size_t take = std::min<std::size_t>(wanted - call.data.size(), chunk.bytes.size());
    call.data.insert(call.data.end(), chunk.bytes.begin(), chunk.bytes.begin() + take);
    chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + take);
    available -= take;
    if (chunk.bytes.empty()) received_.pop_front();
  }
  got = static_cast<std::uint32_t>(call.data.size());
  // The buffer is written only when bytes were taken.
  if (got > 0) std::memcpy(buffer, call.data.data(), got);
  return Record(std::move(call));
}

UsbStatus TRecordingUsbDevice::Write(UsbHandle handle, const std::uint8_t* data,
                                     std::uint32_t count, std::uint32_t& sent) {
  std::unique_lock lock(mutex_);
  sent = 0;
  TUsbCall call{.op = UsbOp::Write, .handle = handle};
  // Copied before the fault check so the record of a failed Write still shows its bytes.
  if (count > 0) call.data.assign(data, data + count);
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
    return Record(std::move(call));
  }
  if (std::find(openHandles_.begin(), openHandles_.end(), handle) == openHandles_.end()) {
    call.status = kUsbInvalidHandle;
    return Record(std::move(call));
  }
  sent = count;
  // A copy is kept because call is moved into the record before the responder needs the packet.
  const TUsbPacket packet = call.data;
  Record(std::move(call));
  // The Write is recorded before the responder runs, so calls the responder makes appear after it.
  // The local copy lets the responder run unlocked even if SetResponder replaces it meanwhile;
  // replyDelay_ and the limit still apply to its answer.
  if (Responder responder = responder_) {
    // The responder may call back into this device.
    lock.unlock();
    TUsbPacket reply = responder(packet);
    lock.lock();
    AppendReply(std::move(reply), {});
  }
  return kUsbSuccess;
}

UsbStatus TRecordingUsbDevice::Flush(UsbHandle handle, bool transmit, bool receive) {
  std::lock_guard lock(mutex_);
  TUsbCall call{.op = UsbOp::Flush, .handle = handle, .transmit = transmit, .receive = receive};
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
  } else if (std::find(openHandles_.begin(), openHandles_.end(), handle) == openHandles_.end()) {
    call.status = kUsbInvalidHandle;
  } else if (receive) {
    // transmit is only recorded; there is no send queue to empty.
    received_.clear();
  }
  return Record(std::move(call));
}

UsbStatus TRecordingUsbDevice::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
  std::lock_guard lock(mutex_);
  TUsbCall call{.op = UsbOp::SetTimeouts, .readTimeoutMs = readMs, .writeTimeoutMs = writeMs};
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
  } else {
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
  }
  return Record(std::move(call));
}

UsbStatus TRecordingUsbDevice::QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                                           std::uint8_t& queueStatus) {
  std::lock_guard lock(mutex_);
  bytesWaiting = 0;
  // Defaults set first so a fault or bad handle reports an empty queue.
  queueStatus = kUsbRxEmpty;
  TUsbCall call{.op = UsbOp::QueueStatus, .handle = handle};
  if (const auto fault = TakeFault(call.op)) {
    call.status = *fault;
  } else if (std::find(openHandles_.begin(), openHandles_.end(), handle) == openHandles_.end()) {
    call.status = kUsbInvalidHandle;
  } else {
    bytesWaiting = static_cast<std::uint32_t>(VisibleBytes(Clock::now()));
    queueStatus = bytesWaiting > 0 ? kUsbRxReady : kUsbRxEmpty;
    call.count = bytesWaiting;
  }
  return Record(std::move(call));
}

std::optional<UsbStatus> TRecordingUsbDevice::TakeFault(UsbOp op) {
  // FailNext statuses come before FailAlways; once an operation's queue is used up, FailAlways, if
  // set, applies again. Emptied queues stay in the map and are skipped.
  if (auto it = failNext_.find(op); it != failNext_.end() && !it->second.empty()) {
    const UsbStatus status = it->second.front();
    it->second.pop_front();
    return status;
  }
  if (auto it = failAlways_.find(op); it != failAlways_.end()) return it->second;
  return std::nullopt;
}

UsbStatus TRecordingUsbDevice::Record(TUsbCall call) {
  calls_.push_back(std::move(call));
  // Returning the status lets callers end with return Record(...).
  return calls_.back().status;
}

void TRecordingUsbDevice::AppendReply(TUsbPacket bytes, std::chrono::milliseconds delay) {
  if (silent_) return;
  // A limit of 0 empties every reply, which the next check then drops.
  if (replyLimit_ && bytes.size() > *replyLimit_) bytes.resize(*replyLimit_);
  if (bytes.empty()) return;
  // A reply cannot overtake the one queued before it.
  Clock::time_point visibleAt = Clock::now() + delay + replyDelay_;
  // So visibleAt never decreases along received_: a reply delayed 100 ms followed by an undelayed
  // one gives both the same moment.
  if (!received_.empty()) visibleAt = std::max(visibleAt, received_.back().visibleAt);
  received_.push_back({std::move(bytes), visibleAt});
}

std::size_t TRecordingUsbDevice::VisibleBytes(Clock::time_point now) const {
  std::size_t total = 0;
  for (const TChunk& chunk : received_) {
    // Stopping at the first hidden chunk is exact because AppendReply keeps visibleAt
    // non-decreasing; at 50 ms, chunks due at 0, 0 and 100 ms count only the first two.
    if (chunk.visibleAt > now) break;
    total += chunk.bytes.size();
  }
  return total;
}

TScopedUsbBackend::TScopedUsbBackend(std::shared_ptr<TUsbBackend> backend)
    : previous_(ExchangeUsbBackend(std::move(backend))) {}

TScopedUsbBackend::~TScopedUsbBackend() {
  SetUsbBackend(std::move(previous_));
}

}  // namespace riradevir
