#include "sim/startup_backend.h"

#include <cstdlib>

#include "logic/usb_libusb_backend.h"
#include "sim/composite_backend.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board_setting.h"

namespace riradevir::sim {

std::shared_ptr<TUsbBackend> MakeStartupUsbBackend() {
  const char* text = std::getenv(kVirtualBoardVariable);
  const auto config = ParseVirtualBoardSetting(text ? text : "");
  if (!config) {
    return MakeLibusbBackend();
  }
  auto virtualBoards = std::make_shared<TVirtualUsbBackend>();
  virtualBoards->AddBoard(*config);
  return std::make_shared<TCompositeUsbBackend>(
      std::vector<std::shared_ptr<TUsbBackend>>{MakeLibusbBackend(), virtualBoards});
}

std::shared_ptr<TUsbBackend> MakeVirtualUsbBackend(std::string_view words) {
  const auto config = ParseVirtualBoardSetting(words);
  if (!config) return MakeLibusbBackend();
  auto boards = std::make_shared<TVirtualUsbBackend>();
  boards->AddBoard(*config);
  return boards;
}

}  // namespace riradevir::sim
