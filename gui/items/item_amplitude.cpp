/*
 * The amplitude row stores a percentage and shows it in decibels. Typed text is tidied by
 * AttachUnit and parsed by the unit set. A decibel reading is made negative and converted to
 * percent before it is stored. Any failure shows the previous text again through ApplyOrRestore.
 */
#include "gui/items/item_amplitude.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "units/simple_dimension.h"

namespace riradevir {
namespace {

// Position of "dB" in the row's unit set; "%" is 0.
constexpr std::size_t kDecibelUnit = 1;

}  // namespace

CItemAmplitude::CItemAmplitude(QString caption, double value, double* bind)
    : CItemDimension(std::move(caption), value, {}, bind) {
  AddUnit(std::make_unique<dim_parsing::TSimpleDimension>("%"), true, 1);
  // Both units are marked default, so the later one, dB, becomes the display unit: a bare typed
  // number reads as decibels.
  AddUnit(std::make_unique<dim_parsing::TSimpleDimension>("dB"), true, 1);
  FinishSetup();
  // The starting number is a percentage: show it in decibels, leaving number and variable.
  QString shown = FormatNumber(PercentToDb(GetDouble()));
  AttachUnit(shown);
  CPropertyGridItem::SetValue(shown);
}

double CItemAmplitude::PercentOf(const QString& text) const {
  QString typed = text;
  AttachUnit(typed);
  const dim_parsing::TParsedValue parsed = Units().Parse(typed.toStdString());
  double percent = parsed.value;
  // fabs and the minus sign make both 6 dB and -6 dB mean -6 dB; a percent reading keeps the
  // parsed number as typed.
  if (parsed.index == kDecibelUnit) percent = DbToPercent(-std::fabs(parsed.value));
  if (!std::isfinite(percent)) throw std::logic_error("value out of range");
  return percent;
}

std::optional<double> CItemAmplitude::ParseEdit(const QString& text) const {
  try {
    return PercentOf(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void CItemAmplitude::SetValue(const QString& text) {
  ApplyOrRestore(Value(), [&] {
    const double percent = PercentOf(text);
    QString shown = FormatNumber(PercentToDb(percent));
    AttachUnit(shown);
    StoreDouble(percent);
    CPropertyGridItem::SetValue(shown);
  });
}

void CItemAmplitude::SetDouble(double percent) {
  StoreDouble(percent);
  SetValue(FormatNumber(PercentToDb(percent)));
}

}  // namespace riradevir
