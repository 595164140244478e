/*
 * Serves the USB backend calls from a list of virtual boards under one mutex. Device indices count
 * only plugged boards. A handle remembers its board and the board's generation, and Find rejects
 * it once the board has left or come back. Every call that looks up a handle, counts devices or
 * takes the list stamp first runs the replug timetable, so a due unplug or replug shows up on the
 * next call. Read and QueueStatus release the mutex while they sleep for a reply, then look up the
 * handle again.
 */
#include "sim/virtual_backend.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace riradevir::sim {

std::shared_ptr<TVirtualBoard> TVirtualUsbBackend::AddBoard(const TBoardConfig& config) {
  auto board = std::make_shared<TVirtualBoard>(config);
  std::lock_guard lock(mutex_);
  boards_.push_back(board);
  return board;
}

std::shared_ptr<TVirtualBoard> TVirtualUsbBackend::PluggedBoard(std::uint32_t device) const {
  for (const auto& board : boards_) {
    // The index counts down over plugged boards only: with boards plugged, unplugged and plugged,
    // device 1 is the third board.
    if (board->IsPlugged() && device-- == 0) {
      return board;
    }
  }
  return nullptr;
}

void TVirtualUsbBackend::FollowReplugTimetable() {
  const auto now = std::chrono::steady_clock::now();
  for (const auto& board : boards_) {
    const auto period = board->Config().replugPeriod;
    // Boards with no replug period are left alone.
    if (period <= std::chrono::milliseconds::zero()) {
      continue;
    }
    TReplug& replug = replugs_[board.get()];
    // The timetable runs from Open: after one period the board is unplugged; after another it is
    // plugged back and the entry is cleared. A later Open starts it again.
    if (replug.opened && board->IsPlugged() && now - replug.openedAt >= period) {
      board->Unplug();
      replug = {.unpluggedAt = now, .unplugged = true};
    } else if (replug.unplugged && now - replug.unpluggedAt >= period) {
      board->Plug();
      replug = {};
    }
  }
}

bool TVirtualUsbBackend::IsGone(UsbHandle handle) {
  std::lock_guard lock(mutex_);
  TVirtualBoard* board = nullptr;
  // Only a board that has left counts as gone; an unknown handle gives false.
  return Find(handle, board) == kUsbDeviceIoFailed;
}

std::uint64_t TVirtualUsbBackend::DeviceListStamp() {
  std::lock_guard lock(mutex_);
  FollowReplugTimetable();
  std::uint64_t stamp = 0;
  for (const auto& board : boards_) {
    // Every Unplug raises the generation, and Plug calls Unplug, so each plug or unplug changes
    // the board's term. A board at generation 3 that is plugged adds 7. The sum wraps modulo 2^64.
    stamp = stamp * 1000003 + board->Generation() * 2 + (board->IsPlugged() ? 1 : 0);
  }
  return stamp;
}

UsbStatus TVirtualUsbBackend::Find(UsbHandle handle, TVirtualBoard*& board) {
  FollowReplugTimetable();
  const auto found = handles_.find(handle);
  if (found == handles_.end()) {
    return kUsbInvalidHandle;
  }
  const TOpenHandle& open = found->second;
  // A generation mismatch catches a board that was unplugged and plugged in again between calls.
  if (!open.board->IsPlugged() || open.board->Generation() != open.generation) {
    return kUsbDeviceIoFailed;
  }
  board = open.board.get();
  return kUsbSuccess;
}

UsbStatus TVirtualUsbBackend::DeviceCount(std::uint32_t& count) {
  std::lock_guard lock(mutex_);
  FollowReplugTimetable();
  count = static_cast<std::uint32_t>(
      std::ranges::count_if(boards_, [](const auto& board) { return board->IsPlugged(); }));
  // The count is still set, to 0, when not-found is returned.
  return count == 0 ? kUsbDeviceNotFound : kUsbSuccess;
}

UsbStatus TVirtualUsbBackend::ProductString(std::uint32_t device, std::uint32_t option,
                                            std::string& text) {
  std::lock_guard lock(mutex_);
  const auto board = PluggedBoard(device);
  if (!board) {
    return kUsbDeviceNotFound;
  }
  switch (option) {
    case kUsbSerialNumberOption:
      text = board->SerialNumber();
      return kUsbSuccess;
    case kUsbDescriptionOption:
      text = board->Description();
      return kUsbSuccess;
    default:
      return kUsbInvalidParameter;
  }
}

UsbStatus TVirtualUsbBackend::Open(std::uint32_t device, UsbHandle& handle) {
  std::lock_guard lock(mutex_);
  const auto board = PluggedBoard(device);
  if (!board) {
    return kUsbDeviceNotFound;
  }
  // A board serves one handle at a time.
  for (const auto& [other, open] : handles_) {
    // Handles from an earlier generation do not block a new Open; they stay in the map until
    // closed.
    if (open.board == board && open.generation == board->Generation()) {
      return kUsbDeviceIoFailed;
    }
  }
  // Handle numbers only grow, so a closed handle's number is not handed out again.
  handle = nextHandle_++;
  handles_[handle] = {board, board->Generation()};
  // A new Open restarts the board's timetable from now, replacing any earlier entry.
  if (board->Config().replugPeriod > std::chrono::milliseconds::zero()) {
    replugs_[board.get()] = {.openedAt = std::chrono::steady_clock::now(), .opened = true};
  }
  return kUsbSuccess;
}

UsbStatus TVirtualUsbBackend::Close(UsbHandle handle) {
  std::lock_guard lock(mutex_);
  // A handle whose board has gone is still released.
  return handles_.erase(handle) ? kUsbSuccess : kUsbInvalidHandle;
}

UsbStatus TVirtualUsbBackend::Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                                   std::uint32_t& got) {
  got = 0;
  std::unique_lock lock(mutex_);
  TVirtualBoard* board = nullptr;
  if (const UsbStatus status = Find(handle, board); status != kUsbSuccess) {
    return status;
  }
  if (buffer == nullptr && wanted > 0) {
    return kUsbInvalidParameter;
  }
  // Every read counts as one transfer, even a zero-length one, and may take the board off the bus.
  if (!board->TakeTransfer()) {
    return kUsbDeviceIoFailed;
  }
  if (wanted == 0) {
    return kUsbSuccess;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs_);
  if (board->BytesWaiting() == 0) {
    const auto next = board->NextReplyAt();
    const bool arrivesInTime = next && *next <= deadline;
    // When no reply will arrive before the deadline, the board answers at once unless its timing
    // asks to wait out the whole read timeout.
    if (!arrivesInTime && !board->Timing().waitOutReadTimeout) {
      return kUsbReadTimeout;
    }
    // The mutex is released for the sleep so other threads can use the backend. The board may
    // leave the bus meanwhile, hence the second Find.
    lock.unlock();
    std::this_thread::sleep_until(arrivesInTime ? *next : deadline);
    lock.lock();
    if (const UsbStatus status = Find(handle, board); status != kUsbSuccess) {
      return status;
    }
  }
  got = board->TakeReply(buffer, wanted);
  // Fewer bytes than wanted still succeed; only an empty take is a timeout.
  return got == 0 ? kUsbReadTimeout : kUsbSuccess;
}

UsbStatus TVirtualUsbBackend::Write(UsbHandle handle, const std::uint8_t* data, std::uint32_t count,
                                    std::uint32_t& sent) {
  sent = 0;
  std::lock_guard lock(mutex_);
  TVirtualBoard* board = nullptr;
  if (const UsbStatus status = Find(handle, board); status != kUsbSuccess) {
    return status;
  }
  if (data == nullptr && count > 0) {
    return kUsbInvalidParameter;
  }
  if (!board->TakeTransfer()) {
    return kUsbDeviceIoFailed;
  }
  // The whole packet is taken at once, so sent always equals count.
  board->Receive({data, count});
  sent = count;
  return kUsbSuccess;
}

UsbStatus TVirtualUsbBackend::Flush(UsbHandle handle, bool /*transmit*/, bool receive) {
  std::lock_guard lock(mutex_);
  TVirtualBoard* board = nullptr;
  if (const UsbStatus status = Find(handle, board); status != kUsbSuccess) {
    return status;
  }
  if (receive) {
    // Replies not yet visible are dropped too.
    board->FlushReplies();
  }
  return kUsbSuccess;
}

UsbStatus TVirtualUsbBackend::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
  std::lock_guard lock(mutex_);
  // Read uses the read timeout to set its deadline.
  readTimeoutMs_ = readMs;
  writeTimeoutMs_ = writeMs;
  return kUsbSuccess;
}

UsbStatus TVirtualUsbBackend::QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                                          std::uint8_t& queueStatus) {
  bytesWaiting = 0;
  queueStatus = kUsbRxEmpty;
  std::unique_lock lock(mutex_);
  TVirtualBoard* board = nullptr;
  if (const UsbStatus status = Find(handle, board); status != kUsbSuccess) {
    return status;
  }
  // Like one poll of the real link: a reply on its way is waited for until it arrives or the
  // poll ends, so that a caller polling for it sleeps. With nothing on its way the board
  // knows no poll would see anything, and answers at once.
  if (board->BytesWaiting() == 0) {
    if (const auto next = board->NextReplyAt()) {
      lock.unlock();
      std::this_thread::sleep_until(
          std::min(*next, std::chrono::steady_clock::now() + kUsbQueuePollInterval));
      lock.lock();
      if (const UsbStatus status = Find(handle, board); status != kUsbSuccess) {
        return status;
      }
    }
  }
  bytesWaiting = board->BytesWaiting();
  queueStatus = bytesWaiting > 0 ? kUsbRxReady : kUsbRxEmpty;
  return kUsbSuccess;
}

}  // namespace riradevir::sim
