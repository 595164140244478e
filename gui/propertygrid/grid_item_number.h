#pragma once
// A 32-bit integer row, optionally bound to an integer of the owner.

#include <cstdint>

#include "gui/propertygrid/grid_item.h"

namespace riradevir {

class CPropertyGridItemNumber : public CPropertyGridItem {
 public:
  // With `bind` the row starts at *bind (not `value`), writes every new number into it, and
  // shows it again whenever it is (re)inserted.
  explicit CPropertyGridItemNumber(QString caption, std::int32_t value = 0,
                                   std::int32_t* bind = nullptr);

  // Stores the number (and the bound variable) and shows it in decimal.
  virtual void SetNumber(std::int32_t value);
  std::int32_t GetNumber() const { return value_; }
  // Typed text: the decimal integer at its start; a text without one, or one beyond 32 bits,
  // leaves the row as it was.
  void SetValue(const QString& text) override;
  void OnBeforeInsert() override;

  std::int32_t* BoundVariable() const { return bind_; }
  void BindToNumber(std::int32_t* bind) { bind_ = bind; }

 protected:
  void StoreNumber(std::int32_t value);

 private:
  std::int32_t value_ = 0;
  std::int32_t* bind_ = nullptr;
};

}  // namespace riradevir
