#pragma once
// The item model over the grid's rows: column 0 the caption, column 1 the value. Edits that
// reach setData() go back to the grid, which runs them through the row.

#include <QAbstractItemModel>

namespace riradevir {

class CPropertyGrid;
class CPropertyGridItem;

class CPropertyGridModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  static constexpr int kCaptionColumn = 0;
  static constexpr int kValueColumn = 1;

  CPropertyGridModel(CPropertyGrid* grid, CPropertyGridItem* root);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  CPropertyGridItem* ItemAt(const QModelIndex& index) const;
  QModelIndex IndexOf(const CPropertyGridItem* item, int column) const;

  void BeginInsert(CPropertyGridItem* parent, int row);
  void EndInsert() { endInsertRows(); }
  void BeginRemove(CPropertyGridItem* parent, int row);
  void EndRemove() { endRemoveRows(); }
  // One signal per cell, so that an open editor on the value follows the new text.
  void RowChanged(const CPropertyGridItem* item);
  // The caption cell edits the value: editors opened from either cell open on the value.
  QModelIndex buddy(const QModelIndex& index) const override;

 private:
  CPropertyGridItem* ParentItem(const QModelIndex& parent) const;

  CPropertyGrid* grid_;
  CPropertyGridItem* root_;
};

}  // namespace riradevir
