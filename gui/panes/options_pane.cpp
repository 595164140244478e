#include "gui/panes/options_pane.h"

#include <QVariant>

#include "logic/board_settings_fields.h"
#include "logic/io_wrapper.h"

namespace riradevir {

namespace {

// A missing or malformed entry keeps the value it would overwrite.
void ReadSetting(const CSettingsSection& section, const TBoardSettingField& field,
                 TBoardSettings& settings) {
  const QVariant read = section.Read(field.key);
  bool ok = false;
  switch (field.kind) {
    case TSettingKind::Frequency: {
      const double value = read.toDouble(&ok);
      if (ok) field.frequency(settings) = value;
      break;
    }
    case TSettingKind::Choice: {
      const int value = read.toInt(&ok);
      if (ok) field.integer(settings) = value;
      break;
    }
    case TSettingKind::OnOff:
      if (read.isValid()) field.integer(settings) = read.toBool() ? 1 : 0;
      break;
  }
}

void WriteSetting(CSettingsSection& section, const TBoardSettingField& field,
                  TBoardSettings& settings) {
  switch (field.kind) {
    case TSettingKind::Frequency:
      section.Write(field.key, field.frequency(settings));
      break;
    case TSettingKind::Choice:
      section.Write(field.key, field.integer(settings));
      break;
    case TSettingKind::OnOff:
      section.Write(field.key, field.integer(settings) != 0);
      break;
  }
}

}  // namespace

COptionsPane::COptionsPane(TIOWrapper& wrapper)
    : CBasicSinglePane(false, true), CGuiSaver("GeneralOptions"), wrapper_(wrapper) {}

void COptionsPane::ReloadAfterConnect() {
  settings_ = wrapper_.GetSettings();
  ShowValues();
}

bool COptionsPane::Load(CSettingsSection& section) {
  if (!section.IsUsable()) return false;
  TBoardSettings settings = wrapper_.GetSettings();
  for (const TBoardSettingField& field : kBoardSettingFields) ReadSetting(section, field, settings);
  wrapper_.ApplySettings(settings);
  settings_ = settings;
  ShowValues();
  return true;
}

void COptionsPane::Save(CSettingsSection& section) {
  section.Clear();
  for (const TBoardSettingField& field : kBoardSettingFields) WriteSetting(section, field, settings_);
}

void COptionsPane::ShowValues() {}

}  // namespace riradevir
