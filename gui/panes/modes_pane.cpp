#include "gui/panes/modes_pane.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/commands/command_icons.h"
#include "gui/commands/command_ids.h"
#include "gui/propertygrid/property_grid.h"

namespace riradevir {

CModesPane::CModesPane(int channel, TIOWrapper& wrapper) : channel_(channel), wrapper_(wrapper) {}

void CModesPane::Create(QWidget* parent) {
  setParent(parent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  mainToolBar_ = new QToolBar(this);
  mainToolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  mainToolBar_->setIconSize(QSize(16, 16));
  mainToolBar_->addWidget(new QLabel("Режим ", mainToolBar_));
  modeCombo_ = new QComboBox(mainToolBar_);
  modeCombo_->addItems({"Гармонические колебания", "Модуляция", "ЛЧМ"});
  modeCombo_->setFixedWidth(200);
  mainToolBar_->addWidget(modeCombo_);
  startAction_ = mainToolBar_->addAction(CommandIcon(cmd::kStart), "Пуск");
  stopAction_ = mainToolBar_->addAction(CommandIcon(cmd::kStop), "Стоп");
  connect(stopAction_, &QAction::triggered, this, &CModesPane::Stop);
  layout->addWidget(mainToolBar_);

  grid_ = new CPropertyGrid(this);
  grid_->SetTabMovesSelection(true);
  grid_->ShowDescription(false);
  grid_->SetCaptionWidthRatio(0.6);
  layout->addWidget(grid_, 1);
  SetIdleButtons();
}

void CModesPane::LockPane(bool lock) {
  for (CPropertyGridItem* item : grid_->ListedItems()) item->SetReadOnly(lock);
  grid_->setEnabled(!lock);
  modeCombo_->setEnabled(!lock);
  mainToolBar_->setEnabled(!lock);
}

void CModesPane::OnStopMessage() {
  Stop();
}

void CModesPane::Stop() {
  SetIdleButtons();
}

void CModesPane::SetIdleButtons() {
  startAction_->setEnabled(true);
  stopAction_->setEnabled(false);
}

}  // namespace riradevir
