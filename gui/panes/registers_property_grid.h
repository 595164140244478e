#pragma once
// The registers pane: every register of the chip as one row of the grid.

#include "gui/panes/basic_single_pane.h"

namespace riradevir {

class CRegistersPropertyGrid : public CBasicSinglePane {
  Q_OBJECT

 public:
  CRegistersPropertyGrid();

  // Reads every register after a connection was made; errors pass to the caller.
  void ReloadAfterConnect();

 protected:
  void FillToolBar() override;
};

}  // namespace riradevir
