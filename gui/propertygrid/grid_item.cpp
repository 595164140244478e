/*
 * Implements the row tree and its link to the grid. Each row owns its children through unique_ptr
 * and holds a grid pointer that AdoptChild and RemoveChild set or clear over a whole subtree. Only
 * rows with a grid report to it: structural changes are bracketed by the grid's begin and end
 * calls, and display changes go out through Changed(). The hidden root, made by the grid with the
 * root tag, starts expanded and cannot be collapsed, and Parent() skips it, so top-level rows look
 * parentless. Edits run the check, then the virtual SetValue, then the grid's notification.
 */
#include "gui/propertygrid/grid_item.h"

#include <algorithm>
#include <exception>

#include "gui/propertygrid/property_grid.h"

namespace riradevir {

// A bound string overrides `value` from the start.
CPropertyGridItem::CPropertyGridItem(QString caption, QString value, QString* bind)
    : caption_(std::move(caption)), value_(std::move(value)), bindString_(bind) {
  if (bindString_) value_ = *bindString_;
}

CPropertyGridItem::CPropertyGridItem(TRootTag, CPropertyGrid* grid)
    : expanded_(true), isRoot_(true), grid_(grid) {}

CPropertyGridItem::~CPropertyGridItem() = default;

void CPropertyGridItem::AdoptChild(std::unique_ptr<CPropertyGridItem> child) {
  // A null child, or one that already has a parent, is not added.
  if (!child || child->parent_) return;
  // The child goes last, so its row is the current count; the grid hears of it before the vector
  // changes.
  const int row = ChildCount();
  if (grid_) grid_->BeginInsertRow(this, row);
  child->parent_ = this;
  children_.push_back(std::move(child));
  CPropertyGridItem* added = children_.back().get();
  // The subtree gets its grid between the begin and end calls, so it already belongs to the grid
  // when EndInsertRow receives it.
  if (grid_) {
    added->SetGridRecursive(grid_);
    grid_->EndInsertRow(added);
  }
}

void CPropertyGridItem::RemoveChild(CPropertyGridItem* child) {
  const auto found = std::find_if(children_.begin(), children_.end(),
                                  [child](const auto& owned) { return owned.get() == child; });
  if (found == children_.end()) return;
  // The row index is taken before the erase, for the begin notification.
  const int row = static_cast<int>(found - children_.begin());
  if (grid_) grid_->BeginRemoveRow(this, row);
  // Moved out so the row survives the erase and is destroyed only when this function returns,
  // after EndRemoveRow.
  std::unique_ptr<CPropertyGridItem> doomed = std::move(*found);
  children_.erase(found);
  // Detached first, so that nothing the row does while dying reaches the grid.
  doomed->SetGridRecursive(nullptr);
  if (grid_) grid_->EndRemoveRow();
}

// A detached row has no parent, so nothing happens.
void CPropertyGridItem::Remove() {
  if (parent_) parent_->RemoveChild(this);
}

// Always taking the last child means the vector never shifts the remaining elements.
void CPropertyGridItem::RemoveChildren() {
  while (!children_.empty()) RemoveChild(children_.back().get());
}

void CPropertyGridItem::SetGridRecursive(CPropertyGrid* grid) {
  grid_ = grid;
  for (const auto& child : children_) child->SetGridRecursive(grid);
}

// The root is hidden, so its children report nullptr.
CPropertyGridItem* CPropertyGridItem::Parent() const {
  return parent_ && !parent_->isRoot_ ? parent_ : nullptr;
}

CPropertyGridItem* CPropertyGridItem::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

std::vector<CPropertyGridItem*> CPropertyGridItem::Children() const {
  std::vector<CPropertyGridItem*> result;
  result.reserve(children_.size());
  for (const auto& child : children_) result.push_back(child.get());
  return result;
}

int CPropertyGridItem::IndexInParent() const {
  if (!parent_) return -1;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

CPropertyGridItem* CPropertyGridItem::FindChild(const QString& caption) const {
  for (const auto& child : children_) {
    if (child->caption_ == caption) return child.get();
  }
  return nullptr;
}

// Counts only ancestors below the root: a category's child gives 1, and that child's child gives
// 2.
int CPropertyGridItem::IndentLevel() const {
  int level = 0;
  for (const CPropertyGridItem* up = Parent(); up; up = up->Parent()) ++level;
  return level;
}

// The root's state never changes, and setting an unchanged state sends no notification.
void CPropertyGridItem::SetExpanded(bool expanded) {
  if (isRoot_ || expanded_ == expanded) return;
  expanded_ = expanded;
  if (grid_) grid_->ItemExpansionChanged(this);
}

// Example: under a collapsed category, the children are not listed. A row without a grid or a
// parent is never listed.
bool CPropertyGridItem::IsListed() const {
  if (!grid_ || !parent_) return false;
  return parent_->isRoot_ || (parent_->expanded_ && parent_->IsListed());
}

void CPropertyGridItem::Select() {
  if (grid_) grid_->Select(this);
}

bool CPropertyGridItem::IsSelected() const {
  return grid_ && grid_->SelectedItem() == this;
}

void CPropertyGridItem::SetCaption(const QString& caption) {
  caption_ = caption;
  Changed();
}

void CPropertyGridItem::SetDefaultValue(const QString& text) {
  // Refreshing a grid re-shows every row; only a real change costs the view a repaint.
  if (defaultValue_ == text) return;
  defaultValue_ = text;
  Changed();
}

void CPropertyGridItem::SetDescription(const QString& text) {
  description_ = text;
  Changed();
}

QString CPropertyGridItem::ToolTip() const {
  return toolTipSource_ ? toolTipSource_() : description_;
}

void CPropertyGridItem::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  Changed();
}

// The bound string is written even when the text is unchanged; only a real change reaches the
// grid.
void CPropertyGridItem::SetValue(const QString& text) {
  if (bindString_) *bindString_ = text;
  if (value_ == text) return;
  value_ = text;
  Changed();
}

// Goes through the virtual SetValue, so a row class parses the bound text as it parses typed text.
void CPropertyGridItem::OnBeforeInsert() {
  if (bindString_ && *bindString_ != value_) SetValue(*bindString_);
}

// The grid is notified after SetValue, so it sees the value the row class settled on, which for
// parsing rows can differ from the typed text.
void CPropertyGridItem::OnValueChanged(const QString& text) {
  try {
    CheckEdit(text);
  } catch (const std::exception& refusal) {
    Changed();  // the editor's text goes; the row shows its value again
    if (grid_) grid_->NotifyEditRefused(this, refusal);
    return;
  }
  SetValue(text);
  if (grid_) grid_->NotifyValueChanged(this);
}

// Without a check set, every text passes.
void CPropertyGridItem::CheckEdit(const QString& text) const {
  if (editCheck_) editCheck_(text);
}

// The base row has no widget of its own.
QWidget* CPropertyGridItem::InplaceWidget(QWidget*) {
  return nullptr;
}

// Detached rows change without telling anyone.
void CPropertyGridItem::Changed() {
  if (grid_) grid_->ItemChanged(this);
}

}  // namespace riradevir
