#pragma once
// The register fields pane: the bit fields of the control registers as separate rows.

#include "gui/panes/basic_single_pane.h"

namespace riradevir {

class TIOWrapper;
class TRegistersSet;

class CRegisterFieldsPane : public CBasicSinglePane {
  Q_OBJECT

 public:
  CRegisterFieldsPane(TIOWrapper& wrapper, TRegistersSet& registers);

  // Reads every field from the board; errors pass to the caller.
  void RefreshFields();

 protected:
  void FillToolBar() override;

 private:
  TIOWrapper& wrapper_;
  TRegistersSet& registers_;
};

}  // namespace riradevir
