#include "gui/panes/options_pane.h"

#include <QVariant>
#include <cmath>
#include <memory>

#include "gui/items/item_factories.h"
#include "gui/items/item_quantities.h"
#include "gui/propertygrid/grid_item_bool.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/run_guarded.h"
#include "logic/config_file.h"
#include "logic/io_wrapper.h"

namespace riradevir {

namespace {

// A missing or malformed entry keeps the value it would overwrite, and so does a value its
// row cannot show: a clock that is not a positive number, a choice other than its two.
void ReadSetting(const CSettingsSection& section, const TBoardSettingField& field,
                 TBoardSettings& settings) {
  const QVariant read = section.Read(field.key);
  bool ok = false;
  switch (field.kind) {
    case TSettingKind::Frequency: {
      const double value = read.toDouble(&ok);
      if (ok && std::isfinite(value) && value > 0) field.frequency(settings) = value;
      break;
    }
    case TSettingKind::Choice: {
      const int value = read.toInt(&ok);
      if (ok && (value == 0 || value == 1)) field.integer(settings) = value;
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

void COptionsPane::FillGrid() {
  settings_.clockFreq = wrapper_.GetClockFreq();
  CPropertyGridCategory* category = Grid()->AddCategory("Общие настройки");
  category->Expand();
  for (std::size_t i = 0; i < kBoardSettingFields.size(); ++i) {
    const TBoardSettingField& field = kBoardSettingFields[i];
    switch (field.kind) {
      case TSettingKind::Choice: {
        auto row =
            std::make_unique<CPropertyGridItemEnum>(field.caption, 0, &field.integer(settings_));
        row->AddChoice(field.text0, 0).AddChoice(field.text1, 1);
        rows_[i] = category->AddChildItem(std::move(row));
        break;
      }
      case TSettingKind::Frequency:
        rows_[i] = AddFrequencyItem(category, field.caption, &field.frequency(settings_), {});
        break;
      case TSettingKind::OnOff: {
        auto row =
            std::make_unique<CPropertyGridItemBool>(field.caption, &field.integer(settings_));
        row->SetTrueFalseText(field.text1, field.text0);
        rows_[i] = category->AddChildItem(std::move(row));
        break;
      }
    }
  }
  ApplyLockRule();
}

void COptionsPane::ReloadAfterConnect() {
  settings_ = wrapper_.GetSettings();
  ShowValues();
  if (Grid()) Grid()->Refresh();
}

bool COptionsPane::Load(CSettingsSection& section) {
  if (!section.IsUsable()) return false;
  TBoardSettings settings = wrapper_.GetSettings();
  for (const TBoardSettingField& field : kBoardSettingFields) ReadSetting(section, field, settings);
  ApplyLoadedSettings(settings);
  return true;
}

void COptionsPane::Save(CSettingsSection& section) {
  section.Clear();
  for (const TBoardSettingField& field : kBoardSettingFields)
    WriteSetting(section, field, settings_);
}

void COptionsPane::Store(TArchiveWriter& out) const {
  WriteOptionsBlock(out, settings_);
}

void COptionsPane::Load(TArchiveReader& in) {
  ApplyLoadedSettings(ReadOptionsBlock(in));
}

void COptionsPane::ApplyLoadedSettings(const TBoardSettings& settings) {
  settings_ = settings;
  // The rows show the record whatever the wrapper makes of it.
  try {
    wrapper_.ApplySettings(settings_);
  } catch (...) {
    ShowValues();
    throw;
  }
  ShowValues();
}

void COptionsPane::LockPane(bool lock) {
  locked_ = lock;
  CBasicSinglePane::LockPane(lock);
  if (!lock) ApplyLockRule();
}

void COptionsPane::ShowValues() {
  if (!Grid()) return;
  for (std::size_t i = 0; i < kBoardSettingFields.size(); ++i) {
    const TBoardSettingField& field = kBoardSettingFields[i];
    switch (field.kind) {
      case TSettingKind::Choice:
        static_cast<CPropertyGridItemEnum*>(rows_[i])->SetEnum(field.integer(settings_));
        break;
      case TSettingKind::Frequency:
        static_cast<CItemFrequency*>(rows_[i])->SetDouble(field.frequency(settings_));
        break;
      case TSettingKind::OnOff:
        static_cast<CPropertyGridItemBool*>(rows_[i])->SetBool(field.integer(settings_) != 0);
        break;
    }
  }
  ApplyLockRule();
}

CPropertyGridItem* COptionsPane::RowOf(const std::int32_t& bound) {
  for (std::size_t i = 0; i < kBoardSettingFields.size(); ++i) {
    const TBoardSettingField& field = kBoardSettingFields[i];
    if (field.integer && &field.integer(settings_) == &bound) return rows_[i];
  }
  return nullptr;
}

void COptionsPane::ApplyLockRule() {
  if (!Grid()) return;
  const bool signalsOut = settings_.controlSignals == 1;
  const bool inputsOutside = settings_.ddsControl == 1 || settings_.modulationControl == 1;
  // A locked pane keeps every row read-only; the rule takes over when it is unlocked.
  RowOf(settings_.ddsControl)->SetReadOnly(locked_ || signalsOut);
  RowOf(settings_.modulationControl)->SetReadOnly(locked_ || signalsOut);
  RowOf(settings_.controlSignals)->SetReadOnly(locked_ || inputsOutside);
}

void COptionsPane::SendToWrapper(std::size_t index) {
  const TBoardSettingField& field = kBoardSettingFields[index];
  if (field.kind == TSettingKind::Frequency) {
    wrapper_.SetClockFreq(field.frequency(settings_));
    return;
  }
  const std::int32_t& value = field.integer(settings_);
  // The control and write method rows are choices; the DAC rows are on-off rows.
  auto* choice = field.kind == TSettingKind::Choice
                     ? static_cast<CPropertyGridItemEnum*>(rows_[index])
                     : nullptr;
  // A refused control setting shows what the wrapper holds afterwards. The refusal is what
  // the user must read: a read-back that fails as well (the wrapper logs it) keeps the row
  // as it is and does not take the refusal's place in the error box.
  auto setOrRevert = [&](auto set, auto get) {
    try {
      set();
    } catch (...) {
      try {
        choice->SetEnum(get());
      } catch (const std::exception&) {
      }
      throw;
    }
  };
  if (&value == &settings_.ddsControl) {
    setOrRevert([&] { wrapper_.SetDdsControl(value); }, [&] { return wrapper_.GetDdsControl(); });
  } else if (&value == &settings_.modulationControl) {
    setOrRevert([&] { wrapper_.SetModulationControl(value); },
                [&] { return wrapper_.GetModulationControl(); });
  } else if (&value == &settings_.transferMethod) {
    wrapper_.SetTransferMethod(value);
    choice->SetEnum(wrapper_.GetTransferMethod());
  } else if (&value == &settings_.controlSignals) {
    setOrRevert([&] { wrapper_.SetControlSignals(value); },
                [&] { return wrapper_.GetControlSignals(); });
  } else if (&value == &settings_.dacEnabled[0]) {
    wrapper_.SetDacEnabled(0, value);
  } else if (&value == &settings_.dacEnabled[1]) {
    wrapper_.SetDacEnabled(1, value);
  }
}

int COptionsPane::OnGridNotify(int code, CPropertyGridItem* item) {
  if (code != CPropertyGrid::kValueChangedCode) return 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i] != item) continue;
    // A failure is shown once and leaves the read-only states as they were.
    if (RunGuarded(Grid(), [&] { SendToWrapper(i); })) ApplyLockRule();
    break;
  }
  return 0;
}

}  // namespace riradevir
