/*
 * Builds the grid widget from a root row, an item model over it, and a tree view above a
 * description panel in a splitter, and keeps the rows and the view in step. Rows call back through
 * the Begin/End insert and remove pairs, ItemChanged and ItemExpansionChanged. These forward to
 * the model and then bring spans, expansion and in-place widgets into the view. Edits arrive
 * through CommitEdit, from the model or from TypeText, and reach the owner through
 * NotifyValueChanged. Filtering hides view rows only and restores the expansion saved when it
 * began. The destroying_ flag silences the callbacks once teardown starts.
 */
#include "gui/propertygrid/property_grid.h"

#include <QAbstractButton>
#include <QFont>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/propertygrid/grid_delegate.h"
#include "gui/propertygrid/grid_model.h"
#include "gui/propertygrid/grid_view.h"

namespace riradevir {
namespace {

// Appends rows in display order, each before its descendants; with listedOnly, the children of
// collapsed rows are left out.
void CollectDepthFirst(const CPropertyGridItem* parent, bool listedOnly,
                       std::vector<CPropertyGridItem*>& out) {
  for (CPropertyGridItem* child : parent->Children()) {
    out.push_back(child);
    if (!listedOnly || child->IsExpanded()) CollectDepthFirst(child, listedOnly, out);
  }
}

}  // namespace

CPropertyGrid::CPropertyGrid(QWidget* parent)
    : QWidget(parent), root_(new CPropertyGridItem(CPropertyGridItem::TRootTag{}, this)) {
  model_ = new CPropertyGridModel(this, root_.get());
  splitter_ = new QSplitter(Qt::Vertical, this);
  view_ = new CPropertyGridView(model_, splitter_);
  // The delegate is parented to the view, so it goes when the splitter deletes the view.
  view_->setItemDelegate(new CPropertyGridDelegate(model_, view_));

  auto* panel = new QFrame(splitter_);
  panel->setFrameShape(QFrame::StyledPanel);
  descriptionTitle_ = new QLabel(panel);
  QFont bold = descriptionTitle_->font();
  bold.setBold(true);
  descriptionTitle_->setFont(bold);
  descriptionText_ = new QLabel(panel);
  descriptionText_->setWordWrap(true);
  descriptionText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(6, 4, 6, 4);
  panelLayout->addWidget(descriptionTitle_);
  panelLayout->addWidget(descriptionText_, 1);
  descriptionPanel_ = panel;

  splitter_->setChildrenCollapsible(false);
  // The rows take all extra height when the grid grows, while the panel keeps its own; setSizes
  // below gives the starting split.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setSizes({300, 64});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  setFocusProxy(view_);

  // The panel is refreshed first, so it already shows the new row when selectionChanged is
  // emitted.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    UpdateDescription();
    emit selectionChanged(SelectedItem());
  });
  // Expanding or collapsing with the mouse or keys changes the row's own state.
  connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (CPropertyGridItem* item = model_->ItemAt(index)) item->SetExpanded(true);
  });
  connect(view_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (CPropertyGridItem* item = model_->ItemAt(index)) item->SetExpanded(false);
  });
}

CPropertyGrid::~CPropertyGrid() {
  // Editors may commit while they are torn down; nothing reaches the rows or the owner then.
  destroying_ = true;
  notifyHandler_ = nullptr;
  // The view and the model go before the rows they point at.
  delete splitter_;
  delete model_;
  // Rows are told they have no grid before root_ frees them, after the view and model are gone.
  root_->SetGridRecursive(nullptr);
  root_.reset();
}

CPropertyGridCategory* CPropertyGrid::AddCategory(const QString& caption) {
  return AddItem(std::make_unique<CPropertyGridCategory>(caption));
}

void CPropertyGrid::Clear() {
  root_->RemoveChildren();
}

CPropertyGridItem* CPropertyGrid::FindItem(const QString& caption) const {
  std::vector<CPropertyGridItem*> all;
  // The whole tree is searched, collapsed branches included, and the first caption match in
  // display order wins.
  CollectDepthFirst(root_.get(), false, all);
  for (CPropertyGridItem* item : all) {
    if (item->Caption() == caption) return item;
  }
  return nullptr;
}

CPropertyGridItem* CPropertyGrid::FindPath(const QStringList& captions) const {
  const CPropertyGridItem* at = root_.get();
  CPropertyGridItem* found = nullptr;
  // Each caption is looked up among the children of the row that the previous caption found; an
  // empty list returns nullptr.
  for (const QString& caption : captions) {
    found = at->FindChild(caption);
    if (!found) return nullptr;
    at = found;
  }
  return found;
}

std::vector<CPropertyGridItem*> CPropertyGrid::ListedItems() const {
  std::vector<CPropertyGridItem*> listed;
  CollectDepthFirst(root_.get(), true, listed);
  return listed;
}

CPropertyGridItem* CPropertyGrid::SelectedItem() const {
  return model_->ItemAt(view_->currentIndex());
}

void CPropertyGrid::Select(CPropertyGridItem* item) {
  QItemSelectionModel* selection = view_->selectionModel();
  const QModelIndex cell = CellOf(item, CPropertyGridModel::kCaptionColumn);
  if (!cell.isValid()) {
    selection->setCurrentIndex({}, QItemSelectionModel::Clear);
    return;
  }
  // The current cell is the row's working cell, so the value editor opens at once where there is
  // one; Rows selects the whole line.
  selection->setCurrentIndex(view_->WorkingCell(cell),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(cell);
}

void CPropertyGrid::Refresh() {
  // Running InsertListed on the top-level rows reaches every listed row, since it descends only
  // through expanded rows.
  for (CPropertyGridItem* item : root_->Children()) InsertListed(item);
  view_->viewport()->update();
}

void CPropertyGrid::SetListedReadOnly(bool readOnly) {
  if (destroying_) return;
  for (CPropertyGridItem* item : ListedItems()) {
    // The flag is written directly, without the per-row change notice, so only the in-place widget
    // needs updating by hand.
    if (item->readOnly_ == readOnly) continue;
    item->readOnly_ = readOnly;
    if (QWidget* widget = InplaceWidgetOf(item)) widget->setEnabled(!readOnly);
  }
  // The view asks the model for flags and looks at paint time; nothing else is cached.
  view_->viewport()->update();
  UpdateDescription();
}

void CPropertyGrid::SetRowFilter(TRowFilter matches) {
  // The expansion is saved only when filtering begins, not when one filter replaces another, so
  // ending the filter restores the state from before the first one.
  if (matches && !filter_) {
    std::vector<CPropertyGridItem*> all;
    CollectDepthFirst(root_.get(), false, all);
    expansionBeforeFilter_.clear();
    for (CPropertyGridItem* item : all)
      expansionBeforeFilter_.emplace_back(item, item->IsExpanded());
  }
  filter_ = std::move(matches);
  // Updates are off while rows are hidden and expanded one by one, and the view repaints once when
  // they come back on.
  view_->setUpdatesEnabled(false);
  if (filter_) {
    for (CPropertyGridItem* item : root_->Children()) ApplyFilter(item, false);
  } else {
    for (CPropertyGridItem* item : root_->Children()) ShowAllRows(item);
    // Restored after every row is shown again, which undoes the expansions the filter forced open.
    for (const auto& [item, expanded] : expansionBeforeFilter_) item->SetExpanded(expanded);
    expansionBeforeFilter_.clear();
  }
  view_->setUpdatesEnabled(true);
}

bool CPropertyGrid::IsRowShown(const CPropertyGridItem* item) const {
  const QModelIndex cell = CellOf(item, CPropertyGridModel::kCaptionColumn);
  return cell.isValid() && !view_->isRowHidden(cell.row(), cell.parent());
}

bool CPropertyGrid::ApplyFilter(CPropertyGridItem* item, bool ancestorMatched) {
  // A match anywhere above shows the whole subtree below it.
  const bool matched = ancestorMatched || filter_(*item);
  bool descendantShown = false;
  for (CPropertyGridItem* child : item->Children()) {
    // The call comes before the ||, so every child is visited and gets its hidden state set even
    // after one child is shown.
    descendantShown = ApplyFilter(child, matched) || descendantShown;
  }
  const bool shown = matched || descendantShown;
  const QModelIndex cell = CellOf(item, CPropertyGridModel::kCaptionColumn);
  view_->setRowHidden(cell.row(), cell.parent(), !shown);
  // A row kept for a match below it opens to show the match.
  if (descendantShown && !item->IsExpanded()) item->SetExpanded(true);
  return shown;
}

void CPropertyGrid::ShowAllRows(CPropertyGridItem* item) {
  const QModelIndex cell = CellOf(item, CPropertyGridModel::kCaptionColumn);
  view_->setRowHidden(cell.row(), cell.parent(), false);
  for (CPropertyGridItem* child : item->Children()) ShowAllRows(child);
}

void CPropertyGrid::SetHighlightChangedValues(bool on) {
  highlightChanged_ = on;
  view_->viewport()->update();
}

void CPropertyGrid::ShowDescription(bool show) {
  descriptionPanel_->setVisible(show);
}

bool CPropertyGrid::IsDescriptionShown() const {
  return !descriptionPanel_->isHidden();
}

void CPropertyGrid::SetTabMovesSelection(bool on) {
  view_->SetTabMovesSelection(on);
}

void CPropertyGrid::SetCaptionWidthRatio(double ratio) {
  view_->SetCaptionWidthRatio(ratio);
}

bool CPropertyGrid::TypeText(CPropertyGridItem* item, const QString& text) {
  // A row of another grid, or none, is refused before the selection moves.
  if (!item || item->Grid() != this) return false;
  Select(item);
  return CommitEdit(item, text);
}

void CPropertyGrid::CommitOpenEditor() {
  if (!destroying_) view_->CommitOpenEditor();
}

bool CPropertyGrid::PressButton(CPropertyGridItem* item) {
  // A row with no in-place widget, or one that is not a button, yields nullptr here and is
  // refused.
  auto* button = qobject_cast<QAbstractButton*>(InplaceWidgetOf(item));
  if (!button || !button->isEnabled()) return false;
  button->click();
  return true;
}

QWidget* CPropertyGrid::InplaceWidgetOf(const CPropertyGridItem* item) const {
  if (!item) return nullptr;
  // A widget covering the row sits on the caption cell, which the row spans; any other widget sits
  // on the value cell.
  const int column = item->InplaceWidgetCoversRow() ? CPropertyGridModel::kCaptionColumn
                                                    : CPropertyGridModel::kValueColumn;
  const QModelIndex cell = CellOf(item, column);
  return cell.isValid() ? view_->indexWidget(cell) : nullptr;
}

QString CPropertyGrid::ShownValue(const CPropertyGridItem* item) const {
  return CellOf(item, CPropertyGridModel::kValueColumn).data(Qt::DisplayRole).toString();
}

bool CPropertyGrid::IsShownBold(const CPropertyGridItem* item) const {
  const QVariant font = CellOf(item, CPropertyGridModel::kValueColumn).data(Qt::FontRole);
  // A cell without a font role gives an invalid variant and counts as not bold.
  return font.isValid() && font.value<QFont>().bold();
}

QModelIndex CPropertyGrid::CellOf(const CPropertyGridItem* item, int column) const {
  return model_->IndexOf(item, column);
}

bool CPropertyGrid::CommitEdit(CPropertyGridItem* item, const QString& text) {
  if (destroying_ || !item || item->Grid() != this) return false;
  if (!isEnabled() || item->IsReadOnly()) return false;
  const TValueEditor editor = item->Editor();
  if (editor == TValueEditor::kNone) return false;
  // Every editor other than kText accepts only one of the row's choice texts.
  if (editor != TValueEditor::kText && !item->ChoiceTexts().contains(text)) return false;
  // Leaving an editor without changing its text is no edit.
  if (text == item->Value()) return true;
  // From here the row's own handling takes over; true is returned whatever the row then does with
  // the text.
  item->OnValueChanged(text);
  return true;
}

void CPropertyGrid::NotifyValueChanged(CPropertyGridItem* item) {
  if (destroying_) return;
  emit valueChanged(item);
  // The signal goes out before the handler, and nothing touches the row afterwards, since the
  // handler may delete it.
  if (notifyHandler_) notifyHandler_(kValueChangedCode, item);
}

void CPropertyGrid::NotifyEditRefused(CPropertyGridItem* item, const std::exception& why) {
  if (destroying_) return;
  if (refusalHandler_) refusalHandler_(item, why);
}

void CPropertyGrid::BeginInsertRow(CPropertyGridItem* parent, int row) {
  model_->BeginInsert(parent, row);
}

void CPropertyGrid::EndInsertRow(CPropertyGridItem* child) {
  model_->EndInsert();
  // The row is in the model only after endInsertRows, so its cells exist for syncing the span,
  // expansion and widget.
  SyncViewState(child);
  // Rows under a collapsed parent get their hook and widget later, when ItemExpansionChanged lists
  // them.
  if (child->IsListed()) InsertListed(child);
}

void CPropertyGrid::BeginRemoveRow(CPropertyGridItem* parent, int row) {
  if (!expansionBeforeFilter_.empty()) {
    // The row and its descendants go: forget their remembered expansion.
    std::vector<CPropertyGridItem*> going{parent->Child(row)};
    // Runs before the model removes the row, so Child(row) still exists; the list holds the row
    // first and then every descendant.
    CollectDepthFirst(going.front(), false, going);
    std::erase_if(expansionBeforeFilter_, [&](const auto& entry) {
      return std::find(going.begin(), going.end(), entry.first) != going.end();
    });
  }
  model_->BeginRemove(parent, row);
}

void CPropertyGrid::EndRemoveRow() {
  model_->EndRemove();
}

void CPropertyGrid::ItemChanged(CPropertyGridItem* item) {
  if (destroying_) return;
  model_->RowChanged(item);
  if (QWidget* widget = InplaceWidgetOf(item)) widget->setEnabled(!item->IsReadOnly());
  if (item == SelectedItem()) UpdateDescription();
}

void CPropertyGrid::ItemExpansionChanged(CPropertyGridItem* item) {
  if (destroying_) return;
  const QModelIndex cell = CellOf(item, CPropertyGridModel::kCaptionColumn);
  // setExpanded runs only when the view differs, so a change that started in the view and came
  // back through the expanded and collapsed connections is not applied twice.
  if (view_->isExpanded(cell) != item->IsExpanded()) view_->setExpanded(cell, item->IsExpanded());
  if (item->IsExpanded() && item->IsListed()) {
    // Children become listed only now, so each gets its before-insert hook and in-place widget at
    // this point.
    for (CPropertyGridItem* child : item->Children()) InsertListed(child);
  }
}

// Carries a row's spanning and expansion into the view; rows may be built, expanded and
// only then added.
void CPropertyGrid::SyncViewState(CPropertyGridItem* item) {
  const QModelIndex cell = CellOf(item, CPropertyGridModel::kCaptionColumn);
  if (item->IsCategory() || item->InplaceWidgetCoversRow()) {
    // Categories and full-row widgets span their caption over both columns, deferred to the next
    // layout.
    view_->SpanFirstColumnLater(cell);
  }
  if (item->IsExpanded() && !view_->isExpanded(cell)) view_->setExpanded(cell, true);
  for (CPropertyGridItem* child : item->Children()) SyncViewState(child);
}

void CPropertyGrid::InsertListed(CPropertyGridItem* item) {
  item->OnBeforeInsert();
  PlaceInplaceWidget(item);
  // A collapsed row's children are left until it expands.
  if (!item->IsExpanded()) return;
  for (CPropertyGridItem* child : item->Children()) InsertListed(child);
}

void CPropertyGrid::PlaceInplaceWidget(CPropertyGridItem* item) {
  QWidget* widget = item->InplaceWidget(view_->viewport());
  if (!widget) return;
  const int column = item->InplaceWidgetCoversRow() ? CPropertyGridModel::kCaptionColumn
                                                    : CPropertyGridModel::kValueColumn;
  const QModelIndex cell = CellOf(item, column);
  // Setting the same widget again is skipped when it already sits in the cell.
  if (view_->indexWidget(cell) != widget) view_->setIndexWidget(cell, widget);
  widget->setEnabled(!item->IsReadOnly());
}

void CPropertyGrid::UpdateDescription() {
  const CPropertyGridItem* item = SelectedItem();
  descriptionTitle_->setText(item ? item->Caption() : QString());
  descriptionText_->setText(item ? item->Description() : QString());
}

}  // namespace riradevir
