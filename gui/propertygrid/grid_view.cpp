/*
 * Sets up a QTreeView for the property grid and changes how it moves, draws and lays out. Tab
 * jumps between the working cells of rows, and Space flips check boxes. Categories get a shaded
 * background, rows get separator lines, and the caption column is resized to a fixed share of the
 * viewport. Caption spans are queued by SpanFirstColumnLater and applied in the next
 * doItemsLayout.
 */
#include "gui/propertygrid/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "gui/propertygrid/grid_delegate.h"
#include "gui/propertygrid/grid_item.h"
#include "gui/propertygrid/grid_model.h"

namespace riradevir {

CPropertyGridView::CPropertyGridView(CPropertyGridModel* model, QWidget* parent)
    : QTreeView(parent), model_(model) {
  setModel(model);
  setHeaderHidden(true);
  setUniformRowHeights(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // CurrentChanged opens the editor as soon as a cell becomes current, so moving with Tab or the
  // arrows lands straight in editing.
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setRootIsDecorated(true);
  setIndentation(14);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(true);
  header()->setSectionResizeMode(QHeaderView::Interactive);
}

void CPropertyGridView::SetTabMovesSelection(bool on) {
  tabMoves_ = on;
  setTabKeyNavigation(on);
}

void CPropertyGridView::SetCaptionWidthRatio(double ratio) {
  // Out-of-range ratios are clamped, e.g. 1.5 becomes 0.9, before the widths are recomputed at
  // once.
  captionRatio_ = std::clamp(ratio, 0.1, 0.9);
  UpdateColumnWidths();
}

QModelIndex CPropertyGridView::WorkingCell(const QModelIndex& index) const {
  const CPropertyGridItem* item = model_->ItemAt(index);
  if (!item) return {};
  // Categories and rows whose editor is kNone have nothing to edit, so they are worked from their
  // caption cell.
  const int column = item->Editor() == TValueEditor::kNone || item->IsCategory()
                         ? CPropertyGridModel::kCaptionColumn
                         : CPropertyGridModel::kValueColumn;
  return index.siblingAtColumn(column);
}

void CPropertyGridView::CommitOpenEditor() {
  const auto* delegate = qobject_cast<const CPropertyGridDelegate*>(itemDelegate());
  if (!delegate || state() != EditingState) return;
  // An editor the view has already closed maps to no cell and is left alone.
  if (QWidget* editor = delegate->LastEditor()) commitData(editor);
}

void CPropertyGridView::SpanFirstColumnLater(const QModelIndex& cell) {
  pendingSpans_.emplace_back(cell);
  scheduleDelayedItemsLayout();
}

void CPropertyGridView::doItemsLayout() {
  QTreeView::doItemsLayout();
  // The layout is fresh, so each span only marks its row.
  for (const QPersistentModelIndex& cell : std::exchange(pendingSpans_, {})) {
    // pendingSpans_ is emptied as it is read; a persistent index whose row was removed since it
    // was queued is invalid and skipped.
    if (cell.isValid()) setFirstColumnSpanned(cell.row(), cell.parent(), true);
  }
}

QModelIndex CPropertyGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MoveNext && action != MovePrevious) {
    return QTreeView::moveCursor(action, modifiers);
  }
  const QModelIndex current = currentIndex().siblingAtColumn(CPropertyGridModel::kCaptionColumn);
  // With Tab movement off, the cursor stays on the current cell.
  if (!tabMoves_) return currentIndex();
  // With no current cell, Tab and Shift+Tab both start at the first top-level row.
  if (!current.isValid()) return WorkingCell(model_->index(0, 0));
  const QModelIndex next = action == MoveNext ? indexBelow(current) : indexAbove(current);
  // The ends do not wrap: Tab on the last row stays there.
  return WorkingCell(next.isValid() ? next : current);
}

void CPropertyGridView::keyPressEvent(QKeyEvent* event) {
  // Space toggles a check box row from either cell.
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    const QModelIndex value = currentIndex().siblingAtColumn(CPropertyGridModel::kValueColumn);
    // Only a value cell flagged user-checkable is toggled; any other Space press goes to the base
    // view.
    if (value.isValid() && (model_->flags(value) & Qt::ItemIsUserCheckable)) {
      const bool checked = value.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
      model_->setData(value, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
      event->accept();
      return;
    }
  }
  QTreeView::keyPressEvent(event);
}

void CPropertyGridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const CPropertyGridItem* item = model_->ItemAt(index);
  const bool category = item && item->IsCategory();
  // Filled before the base paint so the cells are drawn on top of the shade.
  if (category) painter->fillRect(option.rect, palette().color(QPalette::Button));
  QTreeView::drawRow(painter, option, index);

  painter->save();
  painter->setPen(palette().color(QPalette::Midlight));
  const QRect row = option.rect;
  painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  if (!category && !isFirstColumnSpanned(index.row(), index.parent())) {
    // One pixel left of where the value column starts; spanned rows and categories have no column
    // boundary to mark.
    const int x = columnViewportPosition(CPropertyGridModel::kValueColumn) - 1;
    painter->drawLine(x, row.top(), x, row.bottom());
  }
  painter->restore();
}

void CPropertyGridView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  UpdateColumnWidths();
}

void CPropertyGridView::UpdateColumnWidths() {
  const int width = viewport()->width();
  // A zero width, as before the widget is shown, is skipped; a 400-pixel viewport at ratio 0.5
  // gives the caption 200 pixels.
  if (width > 0) header()->resizeSection(0, static_cast<int>(width * captionRatio_));
}

}  // namespace riradevir
