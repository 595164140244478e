#pragma once
// The board settings under the names the settings file stores them by (section
// "GeneralOptions" of ./locals.ini), in the options pane's storing order. One list, so that
// the options pane and the command-line program cannot name a setting differently.

#include <array>
#include <cstdint>
#include <string_view>

#include "logic/board_settings.h"

namespace riradevir {

struct TBoardSettingKey {
  enum class Kind {
    Frequency,  // clockFreq, MHz
    Choice,     // 0 or 1
    OnOff,      // 0 or 1, stored as a boolean
  };
  std::string_view key;
  Kind kind;
  // The field of the record; exactly one of the two is set.
  double TBoardSettings::*number;
  std::int32_t TBoardSettings::*integer;
  int dacChannel;  // for the DAC enables: 0 or 1 (then `integer` is null); otherwise -1
};

inline constexpr std::string_view kBoardSettingsSection = "GeneralOptions";

extern const std::array<TBoardSettingKey, 7> kBoardSettingKeys;

// nullptr for a name that is no key.
const TBoardSettingKey* FindBoardSettingKey(std::string_view key);

// The setting's value in the record as a double (the choices and enables as 0 or 1).
double GetBoardSetting(const TBoardSettings& settings, const TBoardSettingKey& key);
void SetBoardSetting(TBoardSettings& settings, const TBoardSettingKey& key, double value);

}  // namespace riradevir
