/*
 * Implements the pane base. Create lays out a vertical box with the toolbar, then either the grid
 * or a stretch. It calls FillToolBar right away; FillGrid runs at creation or on the first real
 * need. EnsureFilled guarantees a single fill, carrying the current lock. FillWhenSeen delays the
 * fill until some part of the pane lies inside the window. The search box and toolbar commands
 * commit the grid's open editor or fill the grid before they act.
 */
#include "gui/panes/basic_single_pane.h"

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/commands/command_icons.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/translation.h"

namespace riradevir {

CBasicSinglePane::CBasicSinglePane(bool withToolbar, bool withGrid, bool fillWhenShown)
    : withToolbar_(withToolbar), withGrid_(withGrid), fillWhenShown_(fillWhenShown) {}

void CBasicSinglePane::Create(QWidget* parent) {
  // The toolbar and grid are children of this widget, which is reparented under the given parent.
  setParent(parent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (withToolbar_) {
    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setIconSize(QSize(16, 16));
    layout->addWidget(toolbar_);
    // FillToolBar runs before the grid exists, so grid_ is still null inside it.
    FillToolBar();
  }
  if (withGrid_) {
    grid_ = new CPropertyGrid(this);
    grid_->SetNotifyHandler(
        [this](int code, CPropertyGridItem* item) { return OnGridNotify(code, item); });
    layout->addWidget(grid_, 1);
    connect(grid_, &CPropertyGrid::selectionChanged, this,
            [this](CPropertyGridItem*) { emit GridSelectionChanged(); });
    grid_->SetTabMovesSelection(true);
    // Without fillWhenShown the grid is filled at once; otherwise FillWhenSeen or the first Grid()
    // call fills it.
    if (!fillWhenShown_) EnsureFilled();
  } else {
    layout->addStretch(1);
  }
  // A tab chosen in a dock group moves its dock into the window without showing it again.
  if (auto* dock = qobject_cast<QDockWidget*>(parent)) {
    // Each time the dock becomes visible, FillWhenSeen runs again; it does nothing once the grid
    // is filled.
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (visible) FillWhenSeen();
    });
  }
}

void CBasicSinglePane::AddBelowGrid(QWidget* widget) {
  // The box is the layout Create made; before Create there is no layout and the widget is not
  // added. In a pane without a grid, the widget goes after the stretch.
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->addWidget(widget);
}

void CBasicSinglePane::AddBelowToolBar(QWidget* widget) {
  // Index 1 puts the widget after the toolbar; a pane without a toolbar puts it first.
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(toolbar_ ? 1 : 0, widget);
}

void CBasicSinglePane::EnsureFilled() {
  if (filled_ || !grid_) return;
  // filled_ is set before FillGrid, so a FillGrid that reaches Grid() or EnsureFilled again does
  // not fill twice.
  filled_ = true;
  FillGrid();
  // A lock applied before the fill reaches the rows only now, because LockPane had no rows to set.
  if (locked_) grid_->SetListedReadOnly(true);
}

void CBasicSinglePane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FillWhenSeen();
}

void CBasicSinglePane::FillWhenSeen() {
  if (filled_) return;
  // A dock behind another tab stays visible, moved out of the window: only a pane with some
  // of itself in the window is seen.
  const auto seen = [this] { return isVisible() && !visibleRegion().isEmpty(); };
  // Once the window is mapped, the docks are in place and the visible region can be tested right
  // away; before that, the test waits one event-loop turn.
  if (window()->testAttribute(Qt::WA_Mapped)) {
    if (seen()) EnsureFilled();
    return;
  }
  // The window is coming up: the docks take their places before anything is painted.
  QTimer::singleShot(0, this, [this, seen] {
    if (seen()) EnsureFilled();
  });
}

void CBasicSinglePane::LockPane(bool lock) {
  locked_ = lock;
  if (grid_) {
    grid_->SetListedReadOnly(lock);
    // The rows are made read-only as well as disabled, so an unlock must clear both.
    grid_->setEnabled(!lock);
  }
  if (toolbar_) toolbar_->setEnabled(!lock);
}

// By default the pane handles no command, so the frame tries elsewhere.
bool CBasicSinglePane::OnCommand(int) {
  return false;
}

int CBasicSinglePane::OnGridNotify(int, CPropertyGridItem*) {
  return 0;
}

void CBasicSinglePane::AddSearchBox() {
  // An expanding spacer pushes the box to the right edge. toolbar_ must exist, meaning the pane
  // was made with a toolbar and Create has run.
  auto* spacer = new QWidget(toolbar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar_->addWidget(spacer);
  searchBox_ = new QLineEdit(toolbar_);
  searchBox_->setPlaceholderText(Tr("ui", "Поиск"));
  searchBox_->setClearButtonEnabled(true);
  searchBox_->setMaximumWidth(220);
  toolbar_->addWidget(searchBox_);
  connect(searchBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!grid_) return;
    EnsureFilled();  // the filter applies to the rows there are
    const QString needle = text.trimmed();
    // A blank or empty box removes the filter and shows every row again.
    if (needle.isEmpty()) {
      grid_->SetRowFilter(nullptr);
    } else {
      grid_->SetRowFilter(
          [this, needle](const CPropertyGridItem& item) { return MatchesSearch(item, needle); });
    }
  });
  // Ctrl+F fires while focus is anywhere inside the pane, not only in the grid.
  auto* find = new QShortcut(QKeySequence::Find, this);
  find->setContext(Qt::WidgetWithChildrenShortcut);
  connect(find, &QShortcut::activated, this, [this] {
    searchBox_->setFocus(Qt::ShortcutFocusReason);
    searchBox_->selectAll();
  });
  // Esc is bound to the box alone, so it clears the text only while the box has focus.
  auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), searchBox_);
  clear->setContext(Qt::WidgetShortcut);
  connect(clear, &QShortcut::activated, searchBox_, &QLineEdit::clear);
}

bool CBasicSinglePane::MatchesSearch(const CPropertyGridItem& item, const QString& needle) const {
  return item.Caption().contains(needle, Qt::CaseInsensitive) ||
         item.Description().contains(needle, Qt::CaseInsensitive);
}

void CBasicSinglePane::AddToolBarCommand(int id, const QString& caption) {
  QAction* action = toolbar_->addAction(CommandIcon(id), caption);
  action->setData(id);
  connect(action, &QAction::triggered, this, [this, id] {
    // A toolbar button takes no focus from an open editor: its text is committed first.
    if (grid_) grid_->CommitOpenEditor();
    OnCommand(id);
  });
}

}  // namespace riradevir
