// The frame's command table: actions, menus, the main toolbar and the update rules.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "gui/commands/command_icons.h"
#include "gui/commands/command_ids.h"
#include "gui/commands/command_table.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/translation.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"

namespace riradevir {

// Unlike actions_.at, which throws on an unknown id, this returns null, so ApplyCommandBarState
// can skip shortcut ids from a stored state that the command table no longer has.
QAction* CMainFrame::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

// Builds one action per command table entry, owned by the frame. It must run before CreateMenus,
// ApplyCommandBarState and UpdateCommands, which look actions up with actions_.at and throw on a
// missing id.
void CMainFrame::CreateCommands() {
  for (const auto& info : CommandTable()) {
    auto* action = new QAction(CommandIcon(info.id), TrText(info.text), this);
    // The text without its '&' mnemonic markers stands in for a missing prompt or tooltip.
    const QString plain = TrText(info.text).remove('&');
    action->setStatusTip(info.prompt ? TrText(info.prompt) : plain);
    action->setToolTip(info.tooltip ? TrText(info.tooltip) : plain);
    // F5, F6 and F7 reach their panes whichever window has the focus.
    action->setShortcutContext(Qt::ApplicationShortcut);
    action->setData(info.id);
    // Only these two commands carry a check mark; UpdateCommands keeps it in step with the demo
    // mode and the toolbar's visibility.
    if (info.id == cmd::kDemoMode || info.id == cmd::kToggleToolbar) action->setCheckable(true);
    // Every action goes through Dispatch, so each command first commits open grid editors and then
    // refreshes the enable rules.
    connect(action, &QAction::triggered, this, [this, id = info.id] { Dispatch(id); });
    actions_[info.id] = action;
  }
}

// In an entry list, kMenuSubmenu opens a submenu under the next title and kMenuSubmenuEnd returns
// to the top menu, so submenus nest one level only. For example, {A, kMenuSubmenu, B,
// kMenuSubmenuEnd, C} gives A, a submenu holding B, then C.
void CMainFrame::CreateMenus() {
  for (const auto& popup : MenuLayout()) {
    QMenu* menu = menuBar()->addMenu(TrText(popup.title));
    QMenu* target = menu;
    auto submenuTitle = popup.submenuTitles.begin();
    for (int entry : popup.entries) {
      if (entry == kMenuSubmenu) {
        // The layout must give one title per kMenuSubmenu marker, because the iterator advances
        // once per marker.
        target = menu->addMenu(TrText(*submenuTitle++));
        // Enable rules are re-evaluated just before the submenu opens, since the link state may
        // have changed since the last command.
        connect(target, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
      } else if (entry == kMenuSubmenuEnd) {
        target = menu;
      } else if (entry == kMenuSeparator) {
        target->addSeparator();
      } else {
        target->addAction(actions_.at(entry));
      }
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
  }
}

void CMainFrame::CreateMainToolBar() {
  mainToolBar_ = addToolBar(Tr("ui", "Главный"));
  // The object name is what saveState and restoreState use to find this toolbar in the stored
  // layout.
  mainToolBar_->setObjectName("128");
  mainToolBar_->setIconSize(QSize(35, 35));
  // Hiding the toolbar from its context menu also goes through here, so the toggle command's check
  // mark follows it.
  connect(mainToolBar_, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommands);
}

// Rebuilds the toolbar from the fixed layout. Separators are always kept, and hidden buttons are
// left out. The state is stored first, because UpdateCommands overwrites its toolbarVisible.
void CMainFrame::ApplyCommandBarState(const TCommandBarState& state) {
  commandBarState_ = state;
  mainToolBar_->clear();
  for (int id : MainToolBarLayout()) {
    if (id == kMenuSeparator)
      mainToolBar_->addSeparator();
    else if (!state.hiddenButtons.count(id))
      mainToolBar_->addAction(actions_.at(id));
  }
  for (const auto& [id, keys] : state.shortcuts)
    if (QAction* action = Action(id)) action->setShortcut(keys);
  mainToolBar_->setVisible(state.toolbarVisible);
  ApplyToolBarOptions(*this, state);
  UpdateCommands();
}

void CMainFrame::UpdateCommands() {
  const bool connected = wrapper_.IsConnected();
  for (const auto& info : CommandTable())
    actions_.at(info.id)->setEnabled(IsEnabledBy(info.enable, connected));
  actions_.at(cmd::kDemoMode)->setChecked(EmulationMode());
  // The guard covers calls made before CreateMainToolBar, such as from the menus built ahead of
  // it.
  if (mainToolBar_) {
    // isHidden, not isVisible: the frame itself may not be shown yet.
    commandBarState_.toolbarVisible = !mainToolBar_->isHidden();
    actions_.at(cmd::kToggleToolbar)->setChecked(commandBarState_.toolbarVisible);
  }
}

// Runs by command id; ids without a case do nothing but refresh the commands.
void CMainFrame::Dispatch(int id) {
  // Menu and toolbar commands take no focus from an open editor of a pane: what it holds is
  // committed first, so that a command sends, saves or re-reads what the user sees.
  for (CPropertyGrid* grid : findChildren<CPropertyGrid*>()) grid->CommitOpenEditor();
  switch (id) {
    case cmd::kConnect:
      OnConnect();
      break;
    case cmd::kDisconnect:
      OnDisconnect();
      break;
    case cmd::kLoadConfig:
      OnLoadConfig();
      break;
    case cmd::kSaveConfig:
      OnSaveConfig();
      break;
    case cmd::kExportSequence:
      OnExportSequence();
      break;
    case cmd::kExit:
      close();
      break;
    case cmd::kToggleToolbar:
      // This shows a hidden toolbar and hides a shown one. The new visibility reaches
      // commandBarState_ through UpdateCommands.
      mainToolBar_->setVisible(mainToolBar_->isHidden());
      break;
    case cmd::kCustomize:
      OnCustomize();
      break;
    case cmd::kResetLayout:
      OnResetLayout();
      break;
    case cmd::kUpdateRegister:
    case cmd::kUpdateAllRegisters:
      OnForwardToRegisters(id);
      break;
    case cmd::kUpdateFlags:
      OnForwardToFields(id);
      break;
    case cmd::kFirmwareUpdate:
      OnFirmwareUpdate();
      break;
    case cmd::kDemoMode:
      OnDemoMode();
      break;
    case cmd::kAbout:
      OnAbout();
      break;
    case cmd::kViewComment:
      OnViewComment();
      break;
    default:
      break;
  }
  // The refresh runs after every command, because a command may have connected, disconnected or
  // switched demo mode.
  UpdateCommands();
}

}  // namespace riradevir
