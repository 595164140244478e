#pragma once
// A drop-down row of (text, value) choices without free text, optionally bound to an
// integer of the owner.

#include <cstdint>
#include <vector>

#include "gui/propertygrid/grid_item.h"

namespace riradevir {

class CPropertyGridItemEnum : public CPropertyGridItem {
 public:
  struct TChoice {
    QString text;
    std::int32_t value = 0;
  };

  // With `bind` the row starts at *bind (not `value`), writes every choice into it, and
  // shows it again whenever it is (re)inserted.
  explicit CPropertyGridItemEnum(QString caption, std::int32_t value = 0,
                                 std::int32_t* bind = nullptr);

  // Appends a choice; returns the row for chaining.
  CPropertyGridItemEnum& AddChoice(const QString& text, std::int32_t value);
  const std::vector<TChoice>& Choices() const { return choices_; }

  // Stores the value (and the bound variable) and shows the text of the first choice with
  // that value (empty when there is none).
  virtual void SetEnum(std::int32_t value);
  std::int32_t GetEnum() const { return value_; }
  // A choice's text selects it; any other text leaves the row as it was.
  void SetValue(const QString& text) override;
  void OnBeforeInsert() override;

  std::int32_t* BoundVariable() const { return bind_; }
  void BindToNumber(std::int32_t* bind) { bind_ = bind; }

  TValueEditor Editor() const override { return TValueEditor::kList; }
  QStringList ChoiceTexts() const override;

 private:
  QString TextOf(std::int32_t value) const;

  std::int32_t value_ = 0;
  std::int32_t* bind_ = nullptr;
  std::vector<TChoice> choices_;
};

}  // namespace riradevir
