#include "gui/panes/register_fields_pane.h"

#include "gui/commands/command_ids.h"

namespace riradevir {

CRegisterFieldsPane::CRegisterFieldsPane() : CBasicSinglePane(true, true) {}

void CRegisterFieldsPane::RefreshFields() {}

void CRegisterFieldsPane::FillToolBar() {
  AddToolBarCommand(cmd::kUpdateFlags, "Обновить");
}

}  // namespace riradevir
