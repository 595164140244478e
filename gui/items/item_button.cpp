#include "gui/items/item_button.h"

namespace riradevir {

CCustomItemButton::CCustomItemButton(QString caption, QString buttonText, bool wholeRow,
                                     bool pressed)
    : CPropertyGridItem(wholeRow ? QString() : std::move(caption)),
      buttonText_(std::move(buttonText)),
      pressed_(pressed),
      wholeRow_(wholeRow) {}

CCustomItemButton::~CCustomItemButton() {
  // The button points back at this row. The row may die inside the button's own click
  // (the owner removes it), so the button is cut loose and deleted later.
  if (button_) {
    button_->Detach();
    button_->hide();
    button_->deleteLater();
  }
}

QWidget* CCustomItemButton::InplaceWidget(QWidget* viewport) {
  if (!button_) {
    font_ = viewport->font();
    button_ = new CInplaceButton(this, viewport);
    button_->setFont(font_);
  }
  return button_;
}

CInplaceButton::CInplaceButton(CCustomItemButton* item, QWidget* parent)
    : CPropertyGridButton(item->ButtonText(), parent), item_(item) {
  connect(this, &QPushButton::clicked, this, [this] {
    if (!item_) return;
    item_->TogglePressed();
    item_->OnValueChanged(item_->Value());
  });
}

}  // namespace riradevir
