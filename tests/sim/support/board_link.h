#pragma once
// A virtual board opened through its backend, the way the program reaches it.

#include <cstdint>
#include <memory>

#include "sim/virtual_backend.h"

namespace riradevir::sim::testing {

class TBoardLink {
 public:
  explicit TBoardLink(const TBoardConfig& config = {});

  TVirtualBoard& Board() { return *board_; }
  TVirtualUsbBackend& Backend() { return backend_; }
  UsbHandle Handle() const { return handle_; }

  // After the board has been re-plugged or switched: the old handle is stale.
  void Reopen();

  void Send(const TBytes& packet);
  // Everything waiting in the receive queue.
  TBytes Receive();
  TBytes Exchange(const TBytes& packet);

  void WriteRegister(std::uint16_t address, std::uint16_t value);
  std::uint16_t ReadRegister(std::uint16_t address);

 private:
  TVirtualUsbBackend backend_;
  std::shared_ptr<TVirtualBoard> board_;
  UsbHandle handle_ = kInvalidUsbHandle;
};

}  // namespace riradevir::sim::testing
