#include "gui/frame/main_frame.h"

#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QSettings>
#include <QShowEvent>
#include <QToolBar>
#include <stdexcept>

#include "gui/commands/command_icons.h"
#include "gui/commands/command_ids.h"
#include "gui/support/gui_saver.h"
#include "gui/support/settings_file.h"
#include "gui/support/show_error.h"

namespace riradevir {

namespace {

const QString kDockStateKey = "DockPane state";
const QString kOptionsSection = "PaneOptionsState";

struct TDockInfo {
  int id;
  const char* title;
  Qt::DockWidgetArea area;
};

// Creation order; the three right-hand panes end up as one tab group.
constexpr TDockInfo kDocks[] = {
    {pane::kChannel1, "Первый канал", Qt::TopDockWidgetArea},
    {pane::kChannel2, "Второй канал", Qt::BottomDockWidgetArea},
    {pane::kRegisters, "Регистры", Qt::RightDockWidgetArea},
    {pane::kOptions, "Настройки", Qt::RightDockWidgetArea},
    {pane::kRegisterFields, "Дополнительно", Qt::RightDockWidgetArea},
};

}  // namespace

CMainFrame::CMainFrame(TIOWrapper& wrapper, TRegistersSet& registers, QWidget* parent)
    : QMainWindow(parent), wrapper_(wrapper), registers_(registers) {
  startDirectory_ = QDir::currentPath();
  if (startDirectory_.isEmpty()) throw std::runtime_error("cannot read the current directory");

  setWindowTitle("riradevir");
  setWindowIcon(ApplicationIcon());
  resize(1100, 760);
  // The tab group on the right runs the full height; the channel panes share the left.
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  setDockOptions(AnimatedDocks | AllowTabbedDocks | AllowNestedDocks);

  const auto settings = OpenSettingsFile(startDirectory_);
  CreateCommands();
  CreateMenus();
  CreateMainToolBar();
  ApplyCommandBarState(LoadCommandBarState(*settings).value_or(DefaultCommandBarState()));

  CreateDocks();
  CreateViewDocks();
  const QByteArray dockState = settings->value(kDockStateKey).toByteArray();
  initialSizesPending_ = dockState.isEmpty() || !restoreState(dockState);

  CreatePanes();
  CreateReadProgress();
  RestoreSaver(*settings, kOptionsSection, options_);
  LockAllPanes(true);

  SetErrorBoxOwner(this);
  UpdateCommands();
}

CMainFrame::~CMainFrame() {
  if (ErrorBoxOwner() == this) SetErrorBoxOwner(nullptr);
}

QDockWidget* CMainFrame::Dock(int paneId) const {
  const auto found = docks_.find(paneId);
  return found == docks_.end() ? nullptr : found->second;
}

void CMainFrame::CreateDocks() {
  for (const auto& info : kDocks) {
    auto* dock = new QDockWidget(info.title, this);
    dock->setObjectName(QString::number(info.id));
    // A closed pane could not be brought back: there is no command for it.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(info.area, dock);
    docks_[info.id] = dock;
  }
  tabifyDockWidget(docks_[pane::kOptions], docks_[pane::kRegisters]);
  tabifyDockWidget(docks_[pane::kOptions], docks_[pane::kRegisterFields]);
  docks_[pane::kOptions]->raise();
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!initialSizesPending_) return;
  initialSizesPending_ = false;
  // Sizes take only once the frame has its own: the tab group gets half the width, the
  // channel panes half the height each.
  resizeDocks({docks_[pane::kChannel1], docks_[pane::kOptions]}, {width() / 2, width() / 2},
              Qt::Horizontal);
  resizeDocks({docks_[pane::kChannel1], docks_[pane::kChannel2]}, {height() / 2, height() / 2},
              Qt::Vertical);
}

void CMainFrame::CreatePanes() {
  channel1_.Create(docks_[pane::kChannel1]);
  channel2_.Create(docks_[pane::kChannel2]);
  registersGrid_.Create(docks_[pane::kRegisters]);
  options_.Create(docks_[pane::kOptions]);
  fields_.Create(docks_[pane::kRegisterFields]);
  docks_[pane::kChannel1]->setWidget(&channel1_);
  docks_[pane::kChannel2]->setWidget(&channel2_);
  docks_[pane::kRegisters]->setWidget(&registersGrid_);
  docks_[pane::kOptions]->setWidget(&options_);
  docks_[pane::kRegisterFields]->setWidget(&fields_);
}

void CMainFrame::LockAllPanes(bool lock) {
  registersGrid_.LockPane(lock);
  options_.LockPane(lock);
  fields_.LockPane(lock);
  channel1_.LockPane(lock);
  channel2_.LockPane(lock);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A file dialog may have moved the current directory; the settings file stays where the
  // program started.
  QDir::setCurrent(startDirectory_);
  DisconnectQuietly();
  SaveState();
  event->accept();
}

void CMainFrame::SaveState() {
  const auto settings = OpenSettingsFile(startDirectory_);
  SaveCommandBarState(*settings, commandBarState_);
  settings->setValue(kDockStateKey, saveState());
  StoreSaver(*settings, kOptionsSection, options_);
  settings->sync();
}

}  // namespace riradevir
