#pragma once
// The tree view under the grid: rows with lines between them, shaded categories, Tab moving
// from row to row, and a caption column that keeps its share of the width.

#include <QPersistentModelIndex>
#include <QTreeView>
#include <vector>

namespace riradevir {

class CPropertyGridModel;

class CPropertyGridView : public QTreeView {
  Q_OBJECT

 public:
  CPropertyGridView(CPropertyGridModel* model, QWidget* parent);

  void SetTabMovesSelection(bool on);
  void SetCaptionWidthRatio(double ratio);
  // The cell a row is worked from: its value when it has one to edit, else its caption.
  QModelIndex WorkingCell(const QModelIndex& index) const;
  // Hands the text of an open in-place editor to the model, as Return would; the editor
  // stays open.
  void CommitOpenEditor();
  // Spans the caption of `cell` over the row, at the next layout: spanning at once lays the
  // whole tree out whenever a layout is pending, which while a grid is built is at every row.
  void SpanFirstColumnLater(const QModelIndex& cell);
  void doItemsLayout() override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateColumnWidths();

  CPropertyGridModel* model_;
  std::vector<QPersistentModelIndex> pendingSpans_;
  bool tabMoves_ = true;
  double captionRatio_ = 0.5;
};

}  // namespace riradevir
