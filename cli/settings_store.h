#pragma once
// The board settings in ./locals.ini, where the program's window keeps them between runs
// (section "PaneOptionsState", keys "GeneralOptions\clock_freq", ...), so that both programs
// set a board up alike. Only those keys are read or replaced; every other line stays.

#include <filesystem>

#include "logic/board_settings.h"

namespace riradevir::cli {

inline constexpr char kSettingsFileName[] = "locals.ini";

// The stored values over `settings`; a missing file, key or unreadable value keeps the value.
void LoadStoredSettings(const std::filesystem::path& file, TBoardSettings& settings);
// Throws std::logic_error when the file cannot be written; the old file then stays.
void StoreSettings(const std::filesystem::path& file, const TBoardSettings& settings);

}  // namespace riradevir::cli
