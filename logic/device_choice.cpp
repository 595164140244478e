/*
 * Picks one board from the wrapper's listing for the given mode. A serial number takes precedence
 * over an entry number, and with neither the first listed board is taken. ChooseDevice reduces the
 * chosen entry to its device number.
 */
#include "logic/device_choice.h"

#include <stdexcept>
#include <string>

#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "logic/message.h"
#include "logic/messages.h"
#include "logic/ui_text.h"

namespace riradevir {

int ChooseDevice(TIOWrapper& wrapper, int mode, std::optional<int> device,
                 const std::optional<std::string>& serial) {
  return static_cast<int>(ChooseDeviceEntry(wrapper, mode, device, serial).deviceNumber);
}

TDeviceEntry ChooseDeviceEntry(TIOWrapper& wrapper, int mode, std::optional<int> device,
                               const std::optional<std::string>& serial) {
  const auto entries = wrapper.GetDeviceEntries(mode);
  const bool boot = mode == kBootloaderMode;
  // Exact, whole-string comparison: the first entry whose serial matches is returned, and any
  // device number is ignored.
  if (serial) {
    for (const auto& entry : entries)
      if (entry.serial == *serial) return entry;
    throw TUserError(
        {boot
             ? UI_TEXT(
                   "ui",
                   "Нет отладочной платы в режиме обновления микропрограммы с серийным номером %1.")
             : UI_TEXT("ui", "Нет отладочной платы с серийным номером %1."),
         false,
         {TMessageText::Literal(*serial)}});
  }
  // The number is matched against each entry's deviceNumber, not against its position in the
  // listing.
  if (device) {
    for (const auto& entry : entries)
      if (entry.deviceNumber == static_cast<std::uint32_t>(*device)) return entry;
    throw TUserError(
        {boot ? UI_TEXT("ui",
                        "Нет отладочной платы в режиме обновления микропрограммы с номером %1.")
              : UI_TEXT("ui", "Нет отладочной платы с номером %1."),
         false,
         {TMessageText::Literal(std::to_string(*device))}});
  }
  // With nothing listed, bootloader mode raises a user error, while normal mode throws the shared
  // kBoardMissingMessage.
  if (entries.empty()) {
    if (boot)
      throw TUserError(
          {UI_TEXT("ui", "Нет отладочной платы в режиме обновления микропрограммы."), false, {}});
    throw std::logic_error(kBoardMissingMessage);
  }
  return entries.front();
}

}  // namespace riradevir
