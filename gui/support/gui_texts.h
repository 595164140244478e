#pragma once
// User-visible texts of the interface that more than one file uses.

namespace riradevir {

// The error box's texts for the two board errors the user cannot act on.
inline constexpr const char* kNotConnectedBoxText = "Отладочная плата не подключена.";
inline constexpr const char* kClockMissingBoxText =
    "Не удалось обнаружить источник тактового сигнала.";

}  // namespace riradevir
