#pragma once
// The property grid: a two-column tree of rows (caption, value) on Qt's item views, with
// categories, in-place editors, per-row read-only state, highlighting of changed values and
// a description panel. The owning pane hears of every edit through one value-changed
// notification (code 3) carrying the edited row.
//
// Everything a pane or a test needs is reachable without painting: rows are found by caption
// or path, TypeText() edits a row exactly as the in-place editor does, PressButton() clicks
// a row's in-place button, ShownValue() and IsShownBold() read what the value column shows.

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "gui/propertygrid/grid_item.h"

class QLabel;
class QModelIndex;
class QSplitter;

namespace riradevir {

class CPropertyGridModel;
class CPropertyGridView;

class CPropertyGrid : public QWidget {
  Q_OBJECT

 public:
  // The code of the value-changed notification, the only one the grid sends its owner.
  static constexpr int kValueChangedCode = 3;
  // The owner's handler: (code, row) -> result (ignored by the grid).
  using TNotifyHandler = std::function<int(int code, CPropertyGridItem* item)>;

  explicit CPropertyGrid(QWidget* parent = nullptr);
  ~CPropertyGrid() override;

  // --- building ---
  CPropertyGridCategory* AddCategory(const QString& caption);
  // Appends a top-level row and returns it.
  template <class T>
  T* AddItem(std::unique_ptr<T> item) {
    return root_->AddChildItem(std::move(item));
  }
  // Deletes every row.
  void Clear();
  std::vector<CPropertyGridItem*> TopLevelItems() const { return root_->Children(); }

  // --- finding ---
  // The first row with this caption, depth first in display order; nullptr if none.
  CPropertyGridItem* FindItem(const QString& caption) const;
  // The row reached by following captions from the top level, e.g. {"Общие", "CTR"}.
  CPropertyGridItem* FindPath(const QStringList& captions) const;
  // The rows of the visible list (every ancestor expanded), in display order.
  std::vector<CPropertyGridItem*> ListedItems() const;

  // --- selection, refresh ---
  CPropertyGridItem* SelectedItem() const;
  // Selects the row (nullptr clears the selection) and scrolls it into view.
  void Select(CPropertyGridItem* item);
  // Re-inserts every listed row (running each row's before-insert hook), keeping the top
  // row and the selection.
  void Refresh();

  // Every listed row read-only (or editable) at once: one repaint instead of a change notice
  // per row, which a pane of hundreds of rows would pay at every lock.
  void SetListedReadOnly(bool readOnly);

  // --- owner and options ---
  // The handler receives kValueChangedCode once per edit, after the row's SetValue ran.
  // The same moment emits valueChanged(); an owner uses one or the other. The receiver may
  // delete the row: the grid does not touch it after notifying.
  void SetNotifyHandler(TNotifyHandler handler) { notifyHandler_ = std::move(handler); }
  // Receives an edit that the row's CheckEdit refused (the row kept its value); without one
  // the refusal passes unseen.
  using TRefusalHandler = std::function<void(CPropertyGridItem* item, const std::exception& why)>;
  void SetRefusalHandler(TRefusalHandler handler) { refusalHandler_ = std::move(handler); }
  // Off by default: values differing from their default-value text are drawn in bold.
  void SetHighlightChangedValues(bool on);
  bool HighlightsChangedValues() const { return highlightChanged_; }
  // The background of marked rows: a light amber that dark text stays readable on.
  static QColor MarkColor() { return QColor(255, 221, 150); }
  // The panel under the rows with the selected row's caption and description; shown by
  // default.
  void ShowDescription(bool show);
  bool IsDescriptionShown() const;
  // On by default: Tab and Shift+Tab move the selection to the next and previous row.
  void SetTabMovesSelection(bool on);
  // The share of the width the caption column takes (0.5 by default, kept within 0.1..0.9).
  void SetCaptionWidthRatio(double ratio);

  // --- filtering ---
  using TRowFilter = std::function<bool(const CPropertyGridItem& item)>;
  // Shows only the rows that match, their ancestors (expanded to show them) and their
  // descendants; an empty filter shows every row again with the expansion it had before the
  // first filter. Filtering never changes a row's value.
  void SetRowFilter(TRowFilter matches);
  bool IsFiltered() const { return static_cast<bool>(filter_); }
  // False for a row the filter hides.
  bool IsRowShown(const CPropertyGridItem* item) const;

  // --- driving and reading rows as the user sees them ---
  // Selects the row and commits `text` through the in-place editor's path: refused (false)
  // for a read-only or valueless row, a disabled grid, or a text that a drop-down or check
  // box row does not offer; a text equal to the current value is no edit (true, no
  // notification); otherwise the row's SetValue runs and the owner is notified once.
  bool TypeText(CPropertyGridItem* item, const QString& text);
  // Commits what an open in-place editor holds, exactly as Return would (the row's usual
  // parsing, refusal and notification); nothing when no editor is open. Every command that
  // reads the rows calls it first, since a toolbar button takes no focus from the editor.
  void CommitOpenEditor();
  // Clicks the row's in-place button as the mouse does; false when it has none or the
  // button is disabled.
  bool PressButton(CPropertyGridItem* item);
  // The row's in-place widget, or nullptr.
  QWidget* InplaceWidgetOf(const CPropertyGridItem* item) const;
  // The text of the value column (empty for check boxes and rows without a value).
  QString ShownValue(const CPropertyGridItem* item) const;
  bool IsShownBold(const CPropertyGridItem* item) const;

 signals:
  void valueChanged(CPropertyGridItem* item);
  void selectionChanged(CPropertyGridItem* item);

 private:
  friend class CPropertyGridItem;
  friend class CPropertyGridModel;

  // Calls from the rows.
  void BeginInsertRow(CPropertyGridItem* parent, int row);
  void EndInsertRow(CPropertyGridItem* child);
  void BeginRemoveRow(CPropertyGridItem* parent, int row);
  void EndRemoveRow();
  void ItemChanged(CPropertyGridItem* item);
  void ItemExpansionChanged(CPropertyGridItem* item);
  void NotifyValueChanged(CPropertyGridItem* item);
  void NotifyEditRefused(CPropertyGridItem* item, const std::exception& why);

  // Calls from the model: an edit arriving from an editor or a test.
  bool CommitEdit(CPropertyGridItem* item, const QString& text);

  void SyncViewState(CPropertyGridItem* item);
  void InsertListed(CPropertyGridItem* item);
  void PlaceInplaceWidget(CPropertyGridItem* item);
  QModelIndex CellOf(const CPropertyGridItem* item, int column) const;
  void UpdateDescription();
  // Returns whether the row or one of its descendants is shown.
  bool ApplyFilter(CPropertyGridItem* item, bool ancestorMatched);
  void ShowAllRows(CPropertyGridItem* item);

  std::unique_ptr<CPropertyGridItem> root_;
  CPropertyGridModel* model_ = nullptr;
  CPropertyGridView* view_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* descriptionPanel_ = nullptr;
  QLabel* descriptionTitle_ = nullptr;
  QLabel* descriptionText_ = nullptr;
  TNotifyHandler notifyHandler_;
  TRefusalHandler refusalHandler_;
  TRowFilter filter_;
  // Expansion of every row before filtering started, restored when it ends.
  std::vector<std::pair<CPropertyGridItem*, bool>> expansionBeforeFilter_;
  bool highlightChanged_ = false;
  bool destroying_ = false;
};

}  // namespace riradevir
