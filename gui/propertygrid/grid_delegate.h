#pragma once
// In-place editors of the value column: a line edit for text rows, a drop-down list for
// choice rows. Whatever the editor holds goes back through the model's setData().

#include <QPointer>
#include <QStyledItemDelegate>

namespace riradevir {

class CPropertyGridModel;

class CPropertyGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CPropertyGridDelegate(CPropertyGridModel* model, QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The editor made last, while it exists (the view keeps at most one open).
  QWidget* LastEditor() const { return lastEditor_; }

 private:
  CPropertyGridModel* model_;
  mutable QPointer<QWidget> lastEditor_;
};

}  // namespace riradevir
