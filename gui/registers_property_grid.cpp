/*
 * A register pane on the basic single pane, whose toolbar carries two commands: update every
 * register, and update one register.
 */
#include "gui/registers_property_grid.h"

#include "gui/command_ids.h"

namespace riradevir {

CRegistersPropertyGrid::CRegistersPropertyGrid() : CBasicSinglePane(true, true) {}

void CRegistersPropertyGrid::ReloadAfterConnect() {}

void CRegistersPropertyGrid::FillToolBar() {
  AddToolBarCommand(cmd::kUpdateAllRegisters, "Обновить все");
  AddToolBarCommand(cmd::kUpdateRegister, "Обновить регистр");
}

}  // namespace riradevir
