#pragma once
// A row with a push button over its value column (or over the whole row). Each click
// toggles the row's pressed flag and sends the grid's value-changed notification with the
// row's unchanged value, so the owning pane acts on the press.

#include <QFont>
#include <QPointer>

#include "gui/propertygrid/grid_button.h"
#include "gui/propertygrid/grid_item.h"

namespace riradevir {

class CInplaceButton;

class CCustomItemButton : public CPropertyGridItem {
 public:
  // With `wholeRow` the button covers the row and the caption is empty.
  CCustomItemButton(QString caption, QString buttonText, bool wholeRow, bool pressed);
  ~CCustomItemButton() override;

  const QString& ButtonText() const { return buttonText_; }
  bool IsWholeRow() const { return wholeRow_; }
  bool IsPressed() const { return pressed_; }
  virtual bool IsReleased() const { return !pressed_; }
  void TogglePressed() { pressed_ = !pressed_; }
  // The button, once the row has been listed in a grid.
  CInplaceButton* Button() const { return button_; }

  TValueEditor Editor() const override { return TValueEditor::kNone; }
  QWidget* InplaceWidget(QWidget* viewport) override;
  bool InplaceWidgetCoversRow() const override { return wholeRow_; }

 private:
  QPointer<CInplaceButton> button_;
  QFont font_;
  QString buttonText_;
  bool pressed_;
  bool wholeRow_;
};

class CInplaceButton : public CPropertyGridButton {
  Q_OBJECT

 public:
  CInplaceButton(CCustomItemButton* item, QWidget* parent);
  CCustomItemButton* Item() const { return item_; }
  // The row is going away: clicks do nothing from now on.
  void Detach() { item_ = nullptr; }

 private:
  CCustomItemButton* item_;
};

}  // namespace riradevir
