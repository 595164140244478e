#include "gui/panes/basic_single_pane.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/commands/command_icons.h"
#include "gui/propertygrid/property_grid.h"

namespace riradevir {

CBasicSinglePane::CBasicSinglePane(bool withToolbar, bool withGrid)
    : withToolbar_(withToolbar), withGrid_(withGrid) {}

void CBasicSinglePane::Create(QWidget* parent) {
  setParent(parent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (withToolbar_) {
    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setIconSize(QSize(16, 16));
    layout->addWidget(toolbar_);
    FillToolBar();
  }
  if (withGrid_) {
    grid_ = new CPropertyGrid(this);
    grid_->SetNotifyHandler(
        [this](int code, CPropertyGridItem* item) { return OnGridNotify(code, item); });
    layout->addWidget(grid_, 1);
    FillGrid();
    grid_->SetTabMovesSelection(true);
  } else {
    layout->addStretch(1);
  }
}

void CBasicSinglePane::LockPane(bool lock) {
  if (grid_) {
    for (CPropertyGridItem* item : grid_->ListedItems()) item->SetReadOnly(lock);
    grid_->setEnabled(!lock);
  }
  if (toolbar_) toolbar_->setEnabled(!lock);
}

bool CBasicSinglePane::OnCommand(int) {
  return false;
}

int CBasicSinglePane::OnGridNotify(int, CPropertyGridItem*) {
  return 0;
}

void CBasicSinglePane::AddToolBarCommand(int id, const QString& caption) {
  QAction* action = toolbar_->addAction(CommandIcon(id), caption);
  action->setData(id);
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
}

}  // namespace riradevir
