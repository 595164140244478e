#pragma once
// The registers pane: every register of the chip as one row of the grid.

#include "gui/panes/basic_single_pane.h"

namespace riradevir {

class TIOWrapper;
class TRegistersSet;

class CRegistersPropertyGrid : public CBasicSinglePane {
  Q_OBJECT

 public:
  CRegistersPropertyGrid(TIOWrapper& wrapper, TRegistersSet& registers);

  // Reads every register after a connection was made; errors pass to the caller.
  void ReloadAfterConnect();

 protected:
  void FillToolBar() override;

 private:
  TIOWrapper& wrapper_;
  TRegistersSet& registers_;
};

}  // namespace riradevir
