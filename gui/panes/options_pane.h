#pragma once
// The options pane: the board settings, handed to the board wrapper on every change and
// kept between runs.

#include "gui/panes/basic_single_pane.h"
#include "gui/support/gui_saver.h"
#include "logic/board_settings.h"

namespace riradevir {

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

  const TBoardSettings& Settings() const { return settings_; }

 private:
  // Shows `settings_` in the rows.
  void ShowValues();

  TIOWrapper& wrapper_;
  TBoardSettings settings_;
};

}  // namespace riradevir
