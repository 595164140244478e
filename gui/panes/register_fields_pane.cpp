#include "gui/panes/register_fields_pane.h"

#include "gui/commands/command_ids.h"

namespace riradevir {

CRegisterFieldsPane::CRegisterFieldsPane(TIOWrapper& wrapper, TRegistersSet& registers)
    : CBasicSinglePane(true, true), wrapper_(wrapper), registers_(registers) {}

void CRegisterFieldsPane::RefreshFields() {}

void CRegisterFieldsPane::FillToolBar() {
  AddToolBarCommand(cmd::kUpdateFlags, "Обновить");
}

}  // namespace riradevir
