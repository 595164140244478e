/*
 * Shows a 32-bit number in hexadecimal with at least two digits, so 10 shows as "0x0A". Typed text
 * is taken only when LeadingHex32 reads a number from it.
 */
#include "gui/items/item_number_hex.h"

#include "gui/propertygrid/grid_text.h"

namespace riradevir {

CItemNumberHex::CItemNumberHex(QString caption, std::int32_t value, std::int32_t* bind)
    : CPropertyGridItemNumber(std::move(caption), value, bind) {
  CItemNumberHex::SetNumber(GetNumber());
}

void CItemNumberHex::SetNumber(std::int32_t value) {
  StoreNumber(value);
  CPropertyGridItem::SetValue(QString::asprintf("0x%02X", static_cast<unsigned>(value)));
}

void CItemNumberHex::SetValue(const QString& text) {
  // Text that yields no number is ignored, leaving the number and the shown text unchanged.
  if (const auto number = LeadingHex32(text)) SetNumber(static_cast<std::int32_t>(*number));
}

}  // namespace riradevir
