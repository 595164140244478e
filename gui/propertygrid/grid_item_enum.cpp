/*
 * Maps 32-bit values to choice texts. The row keeps the value and shows the text of the first
 * choice holding it, and typed text is read back by an exact match against the choice texts.
 */
#include "gui/propertygrid/grid_item_enum.h"

namespace riradevir {

CPropertyGridItemEnum::CPropertyGridItemEnum(QString caption, std::int32_t value,
                                             std::int32_t* bind)
    : CPropertyGridItem(std::move(caption)), value_(bind ? *bind : value), bind_(bind) {}

// Example: value 2 shows empty after AddChoice("A", 1), then "B" after AddChoice("B", 2).
CPropertyGridItemEnum& CPropertyGridItemEnum::AddChoice(const QString& text, std::int32_t value) {
  // Duplicate texts or values are kept, and every lookup takes the first match.
  choices_.push_back({text, value});
  // The current value may only now have a text.
  CPropertyGridItem::SetValue(TextOf(value_));
  return *this;
}

QString CPropertyGridItemEnum::TextOf(std::int32_t value) const {
  for (const TChoice& choice : choices_) {
    if (choice.value == value) return choice.text;
  }
  return {};
}

QStringList CPropertyGridItemEnum::ChoiceTexts() const {
  QStringList texts;
  for (const TChoice& choice : choices_) texts.append(choice.text);
  return texts;
}

void CPropertyGridItemEnum::SetEnum(std::int32_t value) {
  value_ = value;
  if (bind_) *bind_ = value;
  // A value with no choice is still stored and bound, but it shows an empty text.
  CPropertyGridItem::SetValue(TextOf(value));
}

void CPropertyGridItemEnum::SetValue(const QString& text) {
  for (const TChoice& choice : choices_) {
    if (choice.text == text) {
      SetEnum(choice.value);
      return;
    }
  }
}

void CPropertyGridItemEnum::OnBeforeInsert() {
  if (bind_ && *bind_ != value_) SetEnum(*bind_);
}

}  // namespace riradevir
