#pragma once
// A USB backend of virtual boards: enumerates the plugged-in ones in the order they were
// added, hands out handles, and carries packets and replies between host and board.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "logic/usb_backend.h"
#include "sim/virtual_board.h"

namespace riradevir::sim {

class TVirtualUsbBackend : public TUsbBackend {
 public:
  std::shared_ptr<TVirtualBoard> AddBoard(const TBoardConfig& config = {});
  const std::vector<std::shared_ptr<TVirtualBoard>>& Boards() const { return boards_; }

  std::uint32_t ReadTimeoutMs() const { return readTimeoutMs_; }
  std::uint32_t WriteTimeoutMs() const { return writeTimeoutMs_; }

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
  // True once the handle's board has left the bus (unplugged, or replugged since).
  bool IsGone(UsbHandle handle) override;
  // Changes with every plug and unplug of a board.
  std::uint64_t DeviceListStamp() override;

 private:
  struct TOpenHandle {
    std::shared_ptr<TVirtualBoard> board;
    std::uint64_t generation;
  };
  // The timetable of a board with a replug period.
  struct TReplug {
    std::chrono::steady_clock::time_point openedAt{};
    std::chrono::steady_clock::time_point unpluggedAt{};
    bool opened = false;
    bool unplugged = false;
  };

  // Unplugs and plugs in again the boards whose replug time has come.
  void FollowReplugTimetable();

  std::shared_ptr<TVirtualBoard> PluggedBoard(std::uint32_t device) const;
  // The handle's board while it is still on the bus; otherwise the status to return.
  UsbStatus Find(UsbHandle handle, TVirtualBoard*& board);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<TVirtualBoard>> boards_;
  std::map<UsbHandle, TOpenHandle> handles_;
  std::map<const TVirtualBoard*, TReplug> replugs_;
  UsbHandle nextHandle_ = 0x5100;
  std::uint32_t readTimeoutMs_ = 500;
  std::uint32_t writeTimeoutMs_ = 500;
};

}  // namespace riradevir::sim
