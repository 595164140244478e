#include "logic/board_settings_fields.h"

namespace riradevir {

const TBoardSettingField* FindBoardSettingField(std::string_view key) {
  for (const TBoardSettingField& field : kBoardSettingFields)
    if (key == field.key) return &field;
  return nullptr;
}

double GetBoardSetting(const TBoardSettings& settings, const TBoardSettingField& field) {
  TBoardSettings copy = settings;
  return field.frequency != nullptr ? field.frequency(copy) : field.integer(copy);
}

void SetBoardSetting(TBoardSettings& settings, const TBoardSettingField& field, double value) {
  if (field.frequency != nullptr) {
    field.frequency(settings) = value;
  } else if (field.kind == TSettingKind::OnOff) {
    field.integer(settings) = value != 0 ? 1 : 0;
  } else {
    field.integer(settings) = static_cast<std::int32_t>(value);
  }
}

}  // namespace riradevir
