// fuzz-deps: gui
// Any text typed into a value row is either taken or replaced by the previous text: the row
// always shows a finite number followed by its unit, and hexadecimal rows a 0x number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gui/items/item_amplitude.h"
#include "gui/items/item_number_hex.h"
#include "gui/items/item_quantities.h"
#include "units/si_prefix_table.h"

namespace {

using namespace riradevir;

struct TRows {
  TRows() { time.SetDisplayScale(dim_parsing::PowerOfTen(-6)); }

  CItemFrequency frequency{"Частота", 10};
  CItemPhase phase{"Фаза", 0};
  CItemAmplitude amplitude{"Амплитуда", 100};
  CItemTimeInt time{"Длительность", 100};
  CItemNumberHex hex{"Поле", 7};
};

void Check(bool holds) {
  if (!holds) std::abort();
}

void Type(CItemDimension& row, const QString& text, const char* unit) {
  row.SetValue(text);
  Check(row.Value().endsWith(QLatin1String(unit)) && std::isfinite(row.GetDouble()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TRows rows;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Type(rows.frequency, text, " MHz");
  Type(rows.phase, text, " deg");
  Type(rows.amplitude, text, " dB");
  Type(rows.time, text, "s");
  rows.hex.SetValue(text);
  Check(rows.hex.Value().startsWith(QLatin1String("0x")));
  return 0;
}
