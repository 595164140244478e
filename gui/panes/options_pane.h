#pragma once
// The options pane: the board settings, handed to the board wrapper on every change and
// kept between runs.

#include <array>

#include "gui/panes/basic_single_pane.h"
#include "gui/support/gui_saver.h"
#include "logic/board_settings.h"
#include "logic/board_settings_fields.h"

namespace riradevir {

class TArchiveReader;
class TArchiveWriter;
class TIOWrapper;

class COptionsPane : public CBasicSinglePane, public CGuiSaver {
  Q_OBJECT

 public:
  explicit COptionsPane(TIOWrapper& wrapper);

  // Fetches the board settings from the wrapper after a connection was made.
  void ReloadAfterConnect();

  // Reads the stored settings over the wrapper's current ones and applies them.
  bool Load(CSettingsSection& section) override;
  void Save(CSettingsSection& section) override;

  // The options block of a configuration file.
  void Store(TArchiveWriter& out) const;
  void Load(TArchiveReader& in);
  // Takes loaded settings: hands them to the wrapper with ApplySettings and shows them, also
  // when the wrapper refuses one of them (its error passes on).
  void ApplyLoadedSettings(const TBoardSettings& settings);

  const TBoardSettings& Settings() const { return settings_; }

  // Lock rules of the control lines stay in force when the pane is unlocked.
  void LockPane(bool lock) override;

 protected:
  void FillGrid() override;
  int OnGridNotify(int code, CPropertyGridItem* item) override;

 private:
  // Shows `settings_` in the rows, then applies the lock rule.
  void ShowValues();
  // The DDS and modulation control rows are read-only while the control signals are brought
  // out, and the control signals row while either of them is driven from outside.
  void ApplyLockRule();
  // Hands the new value of row `index` to the wrapper; throws what the wrapper throws.
  void SendToWrapper(std::size_t index);
  CPropertyGridItem* RowOf(TBoardSettingId id);

  TIOWrapper& wrapper_;
  TBoardSettings settings_;
  std::array<CPropertyGridItem*, kBoardSettingFields.size()> rows_{};
  bool locked_ = false;
};

}  // namespace riradevir
