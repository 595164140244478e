/*
 * Shows the board settings as one category of rows, one per entry of kBoardSettingFields, and
 * keeps rows_ in that table's order so ShowValues, RowOf and OnGridNotify can find a row by index.
 * An edited row goes through OnGridNotify to SendToWrapper, which hands that single value to the
 * wrapper and may read it back. Loads from a settings section or an archive go through
 * ApplyLoadedSettings, which hands the whole record over and redraws the rows. ApplyLockRule runs
 * at the end of filling, showing and each accepted edit, so the control-line rows follow settings_
 * and locked_.
 */
#include "gui/panes/options_pane.h"

#include <QVariant>
#include <memory>

#include "gui/items/item_factories.h"
#include "gui/items/item_quantities.h"
#include "gui/propertygrid/grid_item_bool.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/qt_text.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "logic/config_file.h"
#include "logic/io_wrapper.h"

namespace riradevir {

COptionsPane::COptionsPane(TIOWrapper& wrapper)
    : CBasicSinglePane(false, true), CGuiSaver(ToQString(kBoardSettingsGroup)), wrapper_(wrapper) {}

void COptionsPane::FillGrid() {
  // Only the clock frequency is taken from the wrapper here; the other fields keep what settings_
  // held until ReloadAfterConnect or a load replaces the record.
  settings_.clockFreq = wrapper_.GetClockFreq();
  CPropertyGridCategory* category = Grid()->AddCategory(Tr("ui", "Общие настройки"));
  category->Expand();
  for (std::size_t i = 0; i < kBoardSettingFields.size(); ++i) {
    const TBoardSettingField& field = kBoardSettingFields[i];
    switch (field.kind) {
      case TSettingKind::Choice: {
        // The row is built on the field's integer inside settings_, so SendToWrapper reads the
        // edited value straight from the record.
        auto row = std::make_unique<CPropertyGridItemEnum>(TrText(field.caption), 0,
                                                           &field.integer(settings_));
        row->AddChoice(TrText(field.text0), 0).AddChoice(TrText(field.text1), 1);
        rows_[i] = category->AddChildItem(std::move(row));
        break;
      }
      case TSettingKind::Frequency:
        rows_[i] =
            AddFrequencyItem(category, TrText(field.caption), &field.frequency(settings_), {});
        break;
      case TSettingKind::OnOff: {
        auto row = std::make_unique<CPropertyGridItemBool>(TrText(field.caption),
                                                           &field.integer(settings_));
        // The true text is text1 and the false text is text0, matching the choice rows, where
        // value 1 shows text1.
        row->SetTrueFalseText(TrText(field.text1), TrText(field.text0));
        rows_[i] = category->AddChildItem(std::move(row));
        break;
      }
    }
  }
  ApplyLockRule();
}

void COptionsPane::ReloadAfterConnect() {
  // Replaces the whole record, including the clock frequency set in FillGrid; before the grid is
  // filled, ShowValues returns at once.
  settings_ = wrapper_.GetSettings();
  ShowValues();
  if (Grid()) Grid()->Refresh();
}

bool COptionsPane::Load(CSettingsSection& section) {
  if (!section.IsUsable()) return false;
  // Starts from the wrapper's current settings, so a field the section lacks keeps the board's
  // value rather than the pane's.
  TBoardSettings settings = wrapper_.GetSettings();
  // A missing or refused entry keeps the value it would overwrite.
  for (const TBoardSettingField& field : kBoardSettingFields) {
    const QVariant read = section.Read(field.key);
    if (!read.isValid()) continue;
    if (const auto value = ParseStoredSetting(field, read.toString().toStdString()))
      SetBoardSetting(settings, field, *value);
  }
  // A refusal here throws, and Load then does not return true.
  ApplyLoadedSettings(settings);
  return true;
}

void COptionsPane::Save(CSettingsSection& section) {
  // Cleared first so that only the table's current keys remain in the section.
  section.Clear();
  for (const TBoardSettingField& field : kBoardSettingFields)
    section.Write(field.key,
                  ToQString(StoredSettingText(field, GetBoardSetting(settings_, field))));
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
    // Rethrown so the caller reports the refusal; settings_ keeps the loaded record even though
    // the wrapper refused part of it.
    throw;
  }
  ShowValues();
}

void COptionsPane::LockPane(bool lock) {
  locked_ = lock;
  CBasicSinglePane::LockPane(lock);
  // Unlocking runs the rule after the base class, so rows the rule holds read-only stay read-only.
  if (!lock) ApplyLockRule();
}

void COptionsPane::ShowValues() {
  if (!Grid()) return;
  for (std::size_t i = 0; i < kBoardSettingFields.size(); ++i) {
    const TBoardSettingField& field = kBoardSettingFields[i];
    switch (field.kind) {
      case TSettingKind::Choice:
        // Each cast relies on FillGrid having made rows_[i] with the type that matches field.kind;
        // frequency rows come from AddFrequencyItem as CItemFrequency.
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

// Linear search by id; nullptr if no field has it. ApplyLockRule dereferences the result
// unchecked, so the table must contain all three control ids.
CPropertyGridItem* COptionsPane::RowOf(TBoardSettingId id) {
  for (std::size_t i = 0; i < kBoardSettingFields.size(); ++i)
    if (kBoardSettingFields[i].id == id) return rows_[i];
  return nullptr;
}

void COptionsPane::ApplyLockRule() {
  if (!Grid()) return;
  // Example: controlSignals 1 makes the DDS and modulation control rows read-only; ddsControl 1
  // alone makes the control signals row read-only.
  const bool signalsOut = settings_.controlSignals == 1;
  const bool inputsOutside = settings_.ddsControl == 1 || settings_.modulationControl == 1;
  // A locked pane keeps every row read-only; the rule takes over when it is unlocked.
  RowOf(TBoardSettingId::DdsControl)->SetReadOnly(locked_ || signalsOut);
  RowOf(TBoardSettingId::ModulationControl)->SetReadOnly(locked_ || signalsOut);
  RowOf(TBoardSettingId::ControlSignals)->SetReadOnly(locked_ || inputsOutside);
}

void COptionsPane::SendToWrapper(std::size_t index) {
  const TBoardSettingField& field = kBoardSettingFields[index];
  // Only choice rows read back; the row then shows what the wrapper holds.
  const auto showWrappers = [&] {
    static_cast<CPropertyGridItemEnum*>(rows_[index])
        ->SetEnum(static_cast<int>(wrapper_.GetSetting(field)));
  };
  try {
    wrapper_.SetSetting(field, GetBoardSetting(settings_, field));
  } catch (...) {
    // The refusal is what the user must read: a read-back that fails as well (the wrapper
    // logs it) keeps the row as it is and does not take the refusal's place in the error box.
    if (field.readBack == TSettingReadBack::AfterRefusal) {
      try {
        showWrappers();
      } catch (const std::exception&) {
      }
    }
    throw;
  }
  // Fields marked AfterChange show the wrapper's value after every accepted change; the other
  // fields keep what was typed.
  if (field.readBack == TSettingReadBack::AfterChange) showWrappers();
}

int COptionsPane::OnGridNotify(int code, CPropertyGridItem* item) {
  // Every other notification is ignored, and the result is 0 in each case.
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
