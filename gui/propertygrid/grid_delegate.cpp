/*
 * Turns value-column cells into editors chosen by the row's Editor() kind and moves text between
 * editor and model. setEditorData fills the editor from the row's value text, and setModelData
 * hands the editor's text to the model as an EditRole setData. Check-box rows and rows without an
 * editor get none here, since the model handles check boxes through the check-state role. The
 * editor made last is held in a guarded pointer so callers can reach the one that is open.
 */
#include "gui/propertygrid/grid_delegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "gui/propertygrid/grid_item.h"
#include "gui/propertygrid/grid_model.h"

namespace riradevir {

CPropertyGridDelegate::CPropertyGridDelegate(CPropertyGridModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// Caption cells and indexes the model cannot resolve to a row get no editor, so the view opens
// nothing there.
QWidget* CPropertyGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex& index) const {
  const CPropertyGridItem* item = model_->ItemAt(index);
  if (!item || index.column() != CPropertyGridModel::kValueColumn) return nullptr;
  switch (item->Editor()) {
    case TValueEditor::kText: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame(false);
      // Remembered for LastEditor(); the QPointer turns null by itself once the view deletes the
      // editor.
      lastEditor_ = edit;
      return edit;
    }
    case TValueEditor::kList: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(false);
      combo->addItems(item->ChoiceTexts());
      // A choice is an edit of its own, as soon as it is made.
      auto* self = const_cast<CPropertyGridDelegate*>(this);
      // activated fires only on a user's choice and not on the setCurrentIndex in setEditorData,
      // so filling the editor commits nothing.
      connect(combo, &QComboBox::activated, self, [self, combo] {
        emit self->commitData(combo);
        emit self->closeEditor(combo);
      });
      lastEditor_ = combo;
      return combo;
    }
    case TValueEditor::kCheckBox:
    case TValueEditor::kNone:
      return nullptr;
  }
  return nullptr;
}

void CPropertyGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const CPropertyGridItem* item = model_->ItemAt(index);
  if (!item) return;
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // Left alone when equal, so refilling the editor does not reset text the user is looking at.
    if (edit->text() != item->Value()) edit->setText(item->Value());
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // A value matching no choice gives findText -1, which leaves the combo with no current item.
    combo->setCurrentIndex(combo->findText(item->Value(), Qt::MatchExactly));
  }
}

void CPropertyGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    model->setData(index, edit->text(), Qt::EditRole);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // Index -1 means no choice is shown, so the model is not touched.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
  }
}

QSize CPropertyGridDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  // Room for an in-place editor or button without the rows jumping when it opens.
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Example: a font 16 pixels high gives rows at least 24 pixels tall, whatever the base hint
  // says.
  size.setHeight(std::max(size.height(), option.fontMetrics.height() + 8));
  return size;
}

}  // namespace riradevir
