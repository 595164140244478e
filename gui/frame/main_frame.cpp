#include "gui/frame/main_frame.h"

#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <stdexcept>

#include "gui/commands/command_icons.h"
#include "gui/commands/command_ids.h"
#include "gui/support/gui_saver.h"
#include "gui/support/qt_text.h"
#include "gui/support/settings_file.h"
#include "gui/support/show_error.h"
#include "gui/support/translation.h"
#include "logic/board_settings_fields.h"

namespace riradevir {

namespace {

constexpr std::chrono::milliseconds kPresenceCheckInterval{250};
const QString kDockStateKey = "DockPane state";
const QString kWindowGeometryKey = "Window geometry";
constexpr QSize kInitialSize(1100, 760);
const QString kOptionsSection = ToQString(kBoardSettingsFileSection);

struct TDockInfo {
  int id;
  const char* title;
  Qt::DockWidgetArea area;
};

// Creation order; the three right-hand panes end up as one tab group.
constexpr TDockInfo kDocks[] = {
    {pane::kChannel1, QT_TRANSLATE_NOOP("ui", "Первый канал"), Qt::TopDockWidgetArea},
    {pane::kChannel2, QT_TRANSLATE_NOOP("ui", "Второй канал"), Qt::BottomDockWidgetArea},
    {pane::kRegisters, QT_TRANSLATE_NOOP("ui", "Регистры"), Qt::RightDockWidgetArea},
    {pane::kOptions, QT_TRANSLATE_NOOP("ui", "Настройки"), Qt::RightDockWidgetArea},
    {pane::kRegisterFields, QT_TRANSLATE_NOOP("ui", "Дополнительно"), Qt::RightDockWidgetArea},
};

}  // namespace

CMainFrame::CMainFrame(TIOWrapper& wrapper, TRegistersSet& registers, QWidget* parent)
    : QMainWindow(parent), wrapper_(wrapper), registers_(registers) {
  startDirectory_ = QDir::currentPath();
  if (startDirectory_.isEmpty()) throw std::runtime_error("cannot read the current directory");

  setWindowTitle("riradevir");
  setWindowIcon(ApplicationIcon());
  resize(kInitialSize);
  // The tab group on the right runs the full height; the channel panes share the left.
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  setDockOptions(AnimatedDocks | AllowTabbedDocks | AllowNestedDocks);
  // Without a central widget Qt's dock layout takes one separator's width off the top and
  // bottom panes at every re-layout (every dialog, every restart). An empty central widget
  // of no height gives that column a stable width and takes no room.
  auto* centre = new QWidget(this);
  centre->setMaximumHeight(0);
  setCentralWidget(centre);

  const auto settings = OpenSettingsFile(startDirectory_);
  CreateCommands();
  CreateMenus();
  CreateRecentMenu();
  setAcceptDrops(true);
  CreateMainToolBar();
  CreateDocks();
  CreateViewDocks();
  CreatePanes();
  CreateDockMenu();
  CreateReadProgress();
  // After the panes: the toolbar options apply to their toolbars too.
  ApplyCommandBarState(LoadCommandBarState(*settings).value_or(DefaultCommandBarState()));
  RestoreLayout(*settings);
  RestoreSaver(*settings, kOptionsSection, options_);
  LockAllPanes(true);

  SetErrorBoxOwner(this);
  SetBoardUnpluggedHandler([this] { CheckBoardPresent(); });
  // Well inside the second the user waits at most; each tick costs one flag look-up in the
  // backend while connected, and nothing while not.
  presenceTimer_ = new QTimer(this);
  presenceTimer_->setInterval(kPresenceCheckInterval);
  connect(presenceTimer_, &QTimer::timeout, this, &CMainFrame::CheckBoardPresent);
  presenceTimer_->start();
  UpdateCommands();
}

CMainFrame::~CMainFrame() {
  if (ErrorBoxOwner() == this) {
    SetErrorBoxOwner(nullptr);
    SetBoardUnpluggedHandler({});
  }
}

QDockWidget* CMainFrame::Dock(int paneId) const {
  const auto found = docks_.find(paneId);
  return found == docks_.end() ? nullptr : found->second;
}

void CMainFrame::CreateDocks() {
  for (const auto& info : kDocks) {
    auto* dock = new QDockWidget(TrText(info.title), this);
    dock->setObjectName(QString::number(info.id));
    // A closed pane could not be brought back: there is no command for it.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    docks_[info.id] = dock;
  }
  ArrangeInitialDocks();
}

void CMainFrame::ArrangeInitialDocks() {
  // The views leave first and come back as tabs of the group, so the panes find their places
  // as on the first run.
  for (const int id : {pane::kSignalView, pane::kLogView}) {
    if (QDockWidget* dock = Dock(id)) removeDockWidget(dock);
  }
  for (const auto& info : kDocks) {
    QDockWidget* dock = docks_[info.id];
    dock->setFloating(false);
    // Takes a docked pane out of its tab group and puts it on its side.
    addDockWidget(info.area, dock);
    dock->show();
  }
  tabifyDockWidget(docks_[pane::kOptions], docks_[pane::kRegisters]);
  tabifyDockWidget(docks_[pane::kOptions], docks_[pane::kRegisterFields]);
  // The views are tabs of the same group (once they exist): the register grids keep the
  // column's whole height, and every view is one click away.
  for (const int id : {pane::kSignalView, pane::kLogView}) {
    if (QDockWidget* dock = Dock(id)) {
      dock->setFloating(false);
      tabifyDockWidget(docks_[pane::kOptions], dock);
      dock->show();
    }
  }
  docks_[pane::kOptions]->raise();
}

void CMainFrame::SizeInitialDocks() {
  // The tab group gets half the width, the channel panes half the height each.
  resizeDocks({docks_[pane::kChannel1], docks_[pane::kOptions]}, {width() / 2, width() / 2},
              Qt::Horizontal);
  resizeDocks({docks_[pane::kChannel1], docks_[pane::kChannel2]}, {height() / 2, height() / 2},
              Qt::Vertical);
}

void CMainFrame::OnResetLayout() {
  addToolBar(Qt::TopToolBarArea, mainToolBar_);
  ArrangeInitialDocks();
  SizeInitialDocks();
}

void CMainFrame::PlaceFirstRun() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Centred, and never closer to the top than a title bar: restoreGeometry keeps that much
  // room above a window, so a window placed higher would come back lower next time.
  const QRect area = screen->availableGeometry();
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  move(area.left() + std::max(0, (area.width() - width()) / 2),
       area.top() + std::max(titleBar, (area.height() - height()) / 2));
}

void CMainFrame::RestoreLayout(QSettings& settings) {
  const QByteArray geometry = settings.value(kWindowGeometryKey).toByteArray();
  if (geometry.isEmpty() || !restoreGeometry(geometry)) PlaceFirstRun();
  storedDockState_ = settings.value(kDockStateKey).toByteArray();
  // Sides, tab groups and hidden panes take at once; the sizes only once the frame is shown
  // (showEvent): until then the panes count as hidden and Qt lays out their size hints.
  if (!storedDockState_.isEmpty() && !restoreState(storedDockState_)) storedDockState_.clear();
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  if (storedDockState_.isEmpty() || !restoreState(storedDockState_)) SizeInitialDocks();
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
  // The bit picture under each register view follows the selection of both.
  registerBits_[0] = new CRegisterBitsView(registers_);
  registerBits_[1] = new CRegisterBitsView(registers_);
  registersGrid_.AddBelowGrid(registerBits_[0]);
  fields_.AddBelowGrid(registerBits_[1]);
  connect(&registersGrid_, &CBasicSinglePane::GridSelectionChanged, this,
          [this] { ShowBitsOf(registersGrid_.SelectedBitsTarget()); });
  connect(&fields_, &CBasicSinglePane::GridSelectionChanged, this,
          [this] { ShowBitsOf(fields_.SelectedBitsTarget()); });
  // The register views and the pictures show the register set's stored values: what one
  // writes or reads, the others show at once, without asking the board again.
  connect(&registersGrid_, &CRegistersPropertyGrid::CachedValuesChanged, this,
          &CMainFrame::ShowStoredRegisterValues);
  connect(&fields_, &CRegisterFieldsPane::CachedValuesChanged, this,
          &CMainFrame::ShowStoredRegisterValues);
  for (CRegisterBitsView* bits : registerBits_)
    connect(bits, &CRegisterBitsView::CachedValuesChanged, this,
            &CMainFrame::ShowStoredRegisterValues);
}

void CMainFrame::ShowBitsOf(const std::optional<TBitsTarget>& target) {
  if (!target) return;  // a category or the selector keeps the picture as it is
  for (CRegisterBitsView* bits : registerBits_) bits->ShowTarget(target);
}

void CMainFrame::ShowStoredRegisterValues() {
  registersGrid_.ShowCachedValues();
  fields_.ShowCachedValues();
  for (CRegisterBitsView* bits : registerBits_) bits->ShowCachedValues();
}

void CMainFrame::LockAllPanes(bool lock) {
  for (CRegisterBitsView* bits : registerBits_)
    if (bits) bits->SetLocked(lock);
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
  // Reported, not retried: the window closes all the same.
  if (!SaveState())
    ShowError(Tr("ui",
                 "Не удалось записать файл настроек «%1». Расположение панелей, панели "
                 "инструментов и настройки платы этого сеанса не сохранены.")
                  .arg(QDir::toNativeSeparators(SettingsFilePath(startDirectory_))));
  event->accept();
}

bool CMainFrame::SaveState() {
  const auto settings = OpenSettingsFile(startDirectory_);
  SaveCommandBarState(*settings, commandBarState_);
  // A frame that was never shown has no sizes of its own: the stored layout stays.
  if (shownOnce_ || storedDockState_.isEmpty()) {
    settings->setValue(kWindowGeometryKey, saveGeometry());
    settings->setValue(kDockStateKey, saveState());
  }
  StoreSaver(*settings, kOptionsSection, options_);
  StoreRecentFiles(*settings);
  settings->sync();
  // A format error means the old file could not be read, not that this one was not written.
  return settings->status() != QSettings::AccessError;
}

}  // namespace riradevir
