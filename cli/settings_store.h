#pragma once
// The board settings in ./locals.ini, where the program's window keeps them between runs
// (the section and keys of the settings list), so that both programs set a board up alike.
// Only those keys are read or replaced; every other line stays. What a stored value means is
// decided by the settings list's rules, as in the window.

#include <filesystem>

#include "logic/board_settings.h"
#include "logic/board_settings_fields.h"

namespace riradevir::cli {

using riradevir::kSettingsFileName;

// The stored values over `settings`; a missing file or key, or a value the rules refuse,
// keeps the value.
void LoadStoredSettings(const std::filesystem::path& file, TBoardSettings& settings);
// Throws std::logic_error when the file cannot be written; the old file then stays.
void StoreSettings(const std::filesystem::path& file, const TBoardSettings& settings);

}  // namespace riradevir::cli
