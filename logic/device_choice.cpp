#include "logic/device_choice.h"

#include <stdexcept>
#include <string>

#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"

namespace riradevir {

int ChooseDevice(TIOWrapper& wrapper, int mode, std::optional<int> device) {
  const auto entries = wrapper.GetDeviceEntries(mode);
  const std::string kind = mode == kBootloaderMode ? " в режиме обновления микропрограммы" : "";
  if (device) {
    for (const auto& entry : entries)
      if (entry.deviceNumber == static_cast<std::uint32_t>(*device)) return *device;
    throw std::logic_error("Нет отладочной платы" + kind + " с номером " + std::to_string(*device) +
                           ".");
  }
  if (entries.empty()) {
    if (mode == kBootloaderMode) throw std::logic_error("Нет отладочной платы" + kind + ".");
    throw std::logic_error(kBoardMissingMessage);
  }
  return static_cast<int>(entries.front().deviceNumber);
}

}  // namespace riradevir
