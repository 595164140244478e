/*
 * Exposes the row tree as a two-column Qt model whose indexes carry the row pointer, with the
 * grid's hidden root standing for the invalid index. data() derives text, check state, bold font,
 * colours and tooltips from the row and from the grid's settings. setData never writes a row
 * itself and hands every edit to the grid's CommitEdit. The grid drives structure through
 * BeginInsert and BeginRemove, which open Qt's one-row insert or remove notices, and through
 * RowChanged after a row's display changes.
 */
#include "gui/propertygrid/grid_model.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "gui/propertygrid/property_grid.h"

namespace riradevir {

CPropertyGridModel::CPropertyGridModel(CPropertyGrid* grid, CPropertyGridItem* root)
    : QAbstractItemModel(grid), grid_(grid), root_(root) {}

CPropertyGridItem* CPropertyGridModel::ParentItem(const QModelIndex& parent) const {
  return parent.isValid() ? ItemAt(parent) : root_;
}

CPropertyGridItem* CPropertyGridModel::ItemAt(const QModelIndex& index) const {
  // Indexes of other models are refused, so the internal pointer is read only from indexes this
  // model created.
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<CPropertyGridItem*>(index.internalPointer());
}

QModelIndex CPropertyGridModel::IndexOf(const CPropertyGridItem* item, int column) const {
  // The root, and rows of no grid or of another grid, get the invalid index; for the root this is
  // Qt's invisible top parent.
  if (!item || item == root_ || item->Grid() != grid_) return {};
  const int row = item->IndexInParent();
  if (row < 0) return {};
  return createIndex(row, column, const_cast<CPropertyGridItem*>(item));
}

QModelIndex CPropertyGridModel::index(int row, int column, const QModelIndex& parent) const {
  // Only columns 0 and 1 exist; a row out of range makes Child return nullptr and gives the
  // invalid index.
  if (column < 0 || column >= 2) return {};
  CPropertyGridItem* item = ParentItem(parent);
  CPropertyGridItem* child = item ? item->Child(row) : nullptr;
  return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex CPropertyGridModel::parent(const QModelIndex& child) const {
  const CPropertyGridItem* item = ItemAt(child);
  // Top-level rows have a null Parent(), so they get the invalid parent. Parents are always given
  // in the caption column, the column that holds children.
  return item ? IndexOf(item->Parent(), kCaptionColumn) : QModelIndex();
}

int CPropertyGridModel::rowCount(const QModelIndex& parent) const {
  // Only caption-column cells have children.
  if (parent.isValid() && parent.column() != kCaptionColumn) return 0;
  const CPropertyGridItem* item = ParentItem(parent);
  return item ? item->ChildCount() : 0;
}

int CPropertyGridModel::columnCount(const QModelIndex&) const {
  return 2;
}

QVariant CPropertyGridModel::data(const QModelIndex& index, int role) const {
  const CPropertyGridItem* item = ItemAt(index);
  if (!item) return {};
  const bool isValue = index.column() == kValueColumn;
  const TValueEditor editor = item->Editor();
  switch (role) {
    case Qt::DisplayRole:
      if (!isValue) return item->Caption();
      // Check-box rows show no text beside the box.
      return editor == TValueEditor::kCheckBox ? QString() : item->Value();
    case Qt::EditRole:
      return isValue ? item->Value() : item->Caption();
    case Qt::CheckStateRole:
      if (!isValue || editor != TValueEditor::kCheckBox) return {};
      // Checked when the value equals the first (on) choice text; any other value, including a
      // missing text, counts as unchecked.
      return item->Value() == item->ChoiceTexts().value(0) ? Qt::Checked : Qt::Unchecked;
    case Qt::FontRole: {
      // A value is bold only when the grid highlights changes and the value differs from its
      // default; a caption is bold only for categories.
      const bool bold =
          isValue ? grid_->HighlightsChangedValues() && item->IsValueChanged() : item->IsCategory();
      if (!bold) return {};
      QFont font = grid_->font();
      font.setBold(true);
      return font;
    }
    case Qt::ForegroundRole:
      // On the light mark colour the text stays dark whatever the palette.
      if (item->IsMarked()) return QColor(isValue && item->IsReadOnly() ? Qt::darkGray : Qt::black);
      if (isValue && item->IsReadOnly()) {
        // Read-only values take the palette's disabled text colour.
        return grid_->palette().brush(QPalette::Disabled, QPalette::Text);
      }
      return {};
    case Qt::BackgroundRole:
      if (item->IsMarked()) return CPropertyGrid::MarkColor();
      return {};
    case Qt::ToolTipRole: {
      const QString tip = item->ToolTip();
      // An empty tip gives an empty QVariant, so no tooltip shows.
      return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
      return {};
  }
}

bool CPropertyGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  CPropertyGridItem* item = ItemAt(index);
  if (!item || index.column() != kValueColumn) return false;
  // The grid decides whether the edit is taken, and its answer is returned to the view.
  if (role == Qt::EditRole) return grid_->CommitEdit(item, value.toString());
  if (role == Qt::CheckStateRole && item->Editor() == TValueEditor::kCheckBox) {
    const QStringList texts = item->ChoiceTexts();
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
    // Checked maps to the first choice text and unchecked to the second; a missing text comes back
    // empty from QStringList::value.
    return grid_->CommitEdit(item, texts.value(checked ? 0 : 1));
  }
  return false;
}

Qt::ItemFlags CPropertyGridModel::flags(const QModelIndex& index) const {
  const CPropertyGridItem* item = ItemAt(index);
  if (!item) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Caption cells and read-only rows stay selectable but are neither editable nor checkable.
  if (index.column() != kValueColumn || item->IsReadOnly()) return result;
  switch (item->Editor()) {
    case TValueEditor::kText:
    case TValueEditor::kList:
      return result | Qt::ItemIsEditable;
    case TValueEditor::kCheckBox:
      return result | Qt::ItemIsUserCheckable;
    case TValueEditor::kNone:
      return result;
  }
  return result;
}

void CPropertyGridModel::BeginInsert(CPropertyGridItem* parent, int row) {
  // A row added at the top level has the root as parent, which maps to the invalid index.
  beginInsertRows(IndexOf(parent, kCaptionColumn), row, row);
}

void CPropertyGridModel::BeginRemove(CPropertyGridItem* parent, int row) {
  beginRemoveRows(IndexOf(parent, kCaptionColumn), row, row);
}

void CPropertyGridModel::RowChanged(const CPropertyGridItem* item) {
  // Each cell is signalled on its own; a row outside this grid yields invalid cells and no signal.
  for (int column : {kCaptionColumn, kValueColumn}) {
    const QModelIndex cell = IndexOf(item, column);
    if (cell.isValid()) emit dataChanged(cell, cell);
  }
}

// An edit started on a caption cell goes to the value cell when that cell is editable, so the view
// opens the value editor.
QModelIndex CPropertyGridModel::buddy(const QModelIndex& index) const {
  if (index.column() == kCaptionColumn) {
    const QModelIndex value = index.siblingAtColumn(kValueColumn);
    if (flags(value) & Qt::ItemIsEditable) return value;
  }
  return index;
}

}  // namespace riradevir
