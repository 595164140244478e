#pragma once

#include "logic/ui_text.h"
// User-visible and logged texts of the logic that more than one file uses.

namespace riradevir {

inline constexpr const char* kInvalidHandleMessage = "Invalid handle";
inline constexpr const char* kClockErrorMessage = "Connection error: clock signal does not found";
inline constexpr const char* kNotConnectedMessage = UI_TEXT("ui", "Устройство не подключено.");
// What the user is told for a link that is not open, and for a missing clock.
inline constexpr const char* kBoardMissingMessage =
    UI_TEXT("ui", "Отладочная плата не подключена.");
inline constexpr const char* kClockMissingMessage =
    UI_TEXT("ui", "Не удалось обнаружить источник тактового сигнала.");
// The board left the bus while connected: said once, in the status bar, a message box and
// the event log.
inline constexpr const char* kBoardUnpluggedMessage = UI_TEXT("ui", "Отладочная плата отключена.");
// A file that cannot be opened for reading.
inline constexpr const char* kFileOpenMessage = UI_TEXT("ui", "Не удалось открыть файл.");
// A register id, channel or profile the chip map does not have.
inline constexpr const char* kRegisterNotFoundMessage = UI_TEXT("ui", "Регистр не найден");
// A modulation task with fewer durations than profiles.
inline constexpr const char* kMissingDurationMessage =
    UI_TEXT("ui", "Не задана длительность профиля модуляции.");

}  // namespace riradevir
