/*
 * Keeps a bool as the state and shows it as the on or off text. SetBool, SetValue, a change of
 * texts and a reinsert all end in Show(), which writes the matching text through the base
 * SetValue. Bound rows write through to a bool or a 32-bit flag in SetBool and read it back in
 * OnBeforeInsert.
 */
#include "gui/propertygrid/grid_item_bool.h"

#include "gui/support/translation.h"

namespace riradevir {

CPropertyGridItemBool::CPropertyGridItemBool(QString caption, bool value)
    : CPropertyGridItem(std::move(caption)),
      value_(value),
      onText_(Tr("ui", "Да")),
      offText_(Tr("ui", "Нет")) {
  // The base value text stays empty until this first Show().
  Show();
}

CPropertyGridItemBool::CPropertyGridItemBool(QString caption, bool* bind)
    : CPropertyGridItemBool(std::move(caption), bind && *bind) {
  bindBool_ = bind;
}

CPropertyGridItemBool::CPropertyGridItemBool(QString caption, std::int32_t* bind)
    : CPropertyGridItemBool(std::move(caption), bind && *bind != 0) {
  bindFlag_ = bind;
}

// The bool binding is asked first; the flag counts only when no bool is bound.
std::optional<bool> CPropertyGridItemBool::Bound() const {
  if (bindBool_) return *bindBool_;
  if (bindFlag_) return *bindFlag_ != 0;
  return std::nullopt;
}

void CPropertyGridItemBool::Show() {
  CPropertyGridItem::SetValue(value_ ? onText_ : offText_);
}

void CPropertyGridItemBool::SetBool(bool value) {
  value_ = value;
  if (bindBool_) *bindBool_ = value;
  if (bindFlag_) *bindFlag_ = value ? 1 : 0;
  Show();
}

void CPropertyGridItemBool::SetValue(const QString& text) {
  if (text == onText_) {
    SetBool(true);
  } else if (text == offText_) {
    SetBool(false);
  }
}

void CPropertyGridItemBool::OnBeforeInsert() {
  const std::optional<bool> bound = Bound();
  if (bound && *bound != value_) SetBool(*bound);
}

// The current state is shown again in the new texts.
void CPropertyGridItemBool::SetTrueFalseText(const QString& onText, const QString& offText) {
  onText_ = onText;
  offText_ = offText;
  Show();
}

// Only the editor kind changes; Changed() makes the view redraw the cell as a check box or as
// text.
void CPropertyGridItemBool::SetCheckBoxStyle(bool on) {
  checkBox_ = on;
  Changed();
}

TValueEditor CPropertyGridItemBool::Editor() const {
  return checkBox_ ? TValueEditor::kCheckBox : TValueEditor::kList;
}

}  // namespace riradevir
