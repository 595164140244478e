/*
 * Holds a table of the board settings keyed by settings-file name and reads and writes them. Each
 * entry reaches its TBoardSettings member through a pointer-to-member: number for the clock,
 * integer for the choices. For a DAC enable it uses dacChannel as an index into dacEnabled.
 */
#include "logic/board_settings_keys.h"

namespace riradevir {

using Kind = TBoardSettingKey::Kind;

const std::array<TBoardSettingKey, 7> kBoardSettingKeys{{
    {"clock_freq", Kind::Frequency, &TBoardSettings::clockFreq, nullptr, -1},
    {"synthetik_control", Kind::Choice, nullptr, &TBoardSettings::ddsControl, -1},
    {"modulation_control", Kind::Choice, nullptr, &TBoardSettings::modulationControl, -1},
    {"transfer_method", Kind::Choice, nullptr, &TBoardSettings::transferMethod, -1},
    {"control_signals", Kind::Choice, nullptr, &TBoardSettings::controlSignals, -1},
    {"adc1", Kind::OnOff, nullptr, nullptr, 0},
    {"adc2", Kind::OnOff, nullptr, nullptr, 1},
}};

const TBoardSettingKey* FindBoardSettingKey(std::string_view key) {
  for (const auto& entry : kBoardSettingKeys)
    if (entry.key == key) return &entry;
  return nullptr;
}

double GetBoardSetting(const TBoardSettings& settings, const TBoardSettingKey& key) {
  if (key.number) return settings.*key.number;
  if (key.integer) return settings.*key.integer;
  // Any dacChannel other than 0 selects element 1.
  return settings.dacEnabled[key.dacChannel == 0 ? 0 : 1];
}

void SetBoardSetting(TBoardSettings& settings, const TBoardSettingKey& key, double value) {
  if (key.number) {
    settings.*key.number = value;
  } else if (key.integer) {
    settings.*key.integer = static_cast<std::int32_t>(value);
  } else {
    // A DAC enable stores 1 for any nonzero value, while a choice above is truncated toward zero
    // (1.9 stores 1).
    settings.dacEnabled[key.dacChannel == 0 ? 0 : 1] = value != 0 ? 1 : 0;
  }
}

}  // namespace riradevir
