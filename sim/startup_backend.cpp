/*
 * Builds the USB backend the program starts with from the virtual board setting. Each requested
 * virtual board gets its own backend. When boards are asked for, they are joined to the libusb
 * backend in one composite; otherwise libusb is used alone.
 */
#include "sim/startup_backend.h"

#include <cstdlib>
#include <vector>

#include "logic/usb_libusb_backend.h"
#include "sim/composite_backend.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board_setting.h"

namespace riradevir::sim {
namespace {

// The boards `words` asks for, each behind a backend of its own, so that two of them are
// worked at the same time from two threads; none when it asks for none.
std::vector<std::shared_ptr<TUsbBackend>> VirtualBoards(std::string_view words) {
  const auto config = ParseVirtualBoardSetting(words);
  std::vector<std::shared_ptr<TUsbBackend>> boards;
  // The setting asks for none: empty, "0", "off" or "no", in any case.
  if (!config) return boards;
  const unsigned count = VirtualBoardCount(words);
  for (unsigned index = 0; index < count; ++index) {
    // Every board is a copy of one parsed config with only its serial changed, so index 0 gets
    // "VB000001" and index 1 gets "VB000002".
    TBoardConfig board = *config;
    board.serialNumber = VirtualBoardSerial(index);
    auto backend = std::make_shared<TVirtualUsbBackend>();
    backend->AddBoard(board);
    boards.push_back(std::move(backend));
  }
  return boards;
}

}  // namespace

std::shared_ptr<TUsbBackend> MakeStartupUsbBackend() {
  const char* text = std::getenv(kVirtualBoardVariable);
  auto parts = VirtualBoards(text ? text : "");
  if (parts.empty()) return MakeLibusbBackend();
  // The libusb backend goes in first, ahead of the virtual boards in the composite's list.
  parts.insert(parts.begin(), MakeLibusbBackend());
  return std::make_shared<TCompositeUsbBackend>(std::move(parts));
}

std::shared_ptr<TUsbBackend> MakeVirtualUsbBackend(std::string_view words) {
  auto boards = VirtualBoards(words);
  if (boards.empty()) return MakeLibusbBackend();
  // A single board is returned as it is, without a composite around it.
  if (boards.size() == 1) return boards.front();
  return std::make_shared<TCompositeUsbBackend>(std::move(boards));
}

std::shared_ptr<TUsbBackend> MakeFreshBoardBackend(bool xs2External, bool xs3External) {
  auto backend = std::make_shared<TVirtualUsbBackend>();
  TBoardConfig config;
  // This board is not listed by the program. Its clock stays manual because the config keeps its
  // default.
  config.recordTransfers = false;
  const auto board = backend->AddBoard(config);
  const auto position = [](bool external) {
    return external ? TSwitchPosition::kExt : TSwitchPosition::kMc;
  };
  board->SetSwitch(TSwitch::kXS2, position(xs2External));
  board->SetSwitch(TSwitch::kXS3, position(xs3External));
  return backend;
}

}  // namespace riradevir::sim
