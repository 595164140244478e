#include "gui/panes/registers_property_grid.h"

#include "gui/commands/command_ids.h"

namespace riradevir {

CRegistersPropertyGrid::CRegistersPropertyGrid(TIOWrapper& wrapper, TRegistersSet& registers)
    : CBasicSinglePane(true, true), wrapper_(wrapper), registers_(registers) {}

void CRegistersPropertyGrid::ReloadAfterConnect() {}

void CRegistersPropertyGrid::FillToolBar() {
  AddToolBarCommand(cmd::kUpdateAllRegisters, "Обновить все");
  AddToolBarCommand(cmd::kUpdateRegister, "Обновить регистр");
}

}  // namespace riradevir
