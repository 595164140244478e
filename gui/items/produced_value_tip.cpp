/*
 * Formats the tooltip text for values that become register codes. Fixed prints a number with the
 * decimal count DecimalsFor takes from the step. WithPrefix scales a positive amount under an SI
 * prefix. The public functions join these pieces with units and a translated frame, and every
 * number uses the number locale with group separators turned off.
 */
#include "gui/items/produced_value_tip.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

#include "gui/support/language.h"
#include "gui/support/translation.h"

namespace riradevir {
namespace {

QLocale TipLocale() {
  QLocale locale = NumberLocale();
  // Grouping is turned off so that a long frequency such as 10,00000000000014 reads as one number.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

QString Fixed(double value, int decimals) {
  const QLocale locale = TipLocale();
  QString text = locale.toString(value, 'f', decimals);
  // Trimming applies only when there are decimals; with 0 decimals, the zero in "10" belongs to
  // the integer.
  if (decimals > 0) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith(locale.decimalPoint())) text.chop(locale.decimalPoint().size());
  }
  // Rounding a small negative value gives "-0": for example, -0.0001 at 2 decimals prints "-0,00"
  // and trims to "-0".
  if (text == "-0") text = "0";
  return text;
}

// One decimal more than the step's first digit needs, so that neighbouring codes differ.
int DecimalsFor(double step) {
  // A zero, negative, NaN or infinite step gives no precision to work from, so six decimals are
  // used.
  if (!(step > 0) || !std::isfinite(step)) return 6;
  // For step 0.000355: -log10 is 3.45, ceil gives 4, plus 1 gives 5 decimals. The 1e-9 keeps an
  // exact power such as 0.001 at 3 even when log10 comes out slightly above. Step 1000 gives -2,
  // which is clamped to 0.
  return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)) + 1, 0, 15);
}

// Three significant digits under the largest SI prefix that keeps them at 1 or more.
QString WithPrefix(double value, const QString& unit) {
  static const std::array<const char*, 10> kPrefixes{"f", "p", "n", "µ", "m",
                                                     "",  "k", "M", "G", "T"};
  constexpr int kNone = 5;  // index of the empty prefix
  // Zero, negative and non-finite amounts print as 0 with the bare unit.
  if (!(value > 0) || !std::isfinite(value)) return Fixed(0, 0) + " " + unit;
  int index = 0;
  // The loop keeps the last prefix whose scaled value is still at least 1. For example, 3.55e-7
  // gives 355 under "n" but 0.355 under "µ", so "n" is chosen. Values below 1 f stay at index 0.
  for (int i = 0; i < static_cast<int>(kPrefixes.size()); ++i) {
    if (value / std::pow(10.0, 3 * (i - kNone)) >= 1.0) index = i;
  }
  double mantissa = value / std::pow(10.0, 3 * (index - kNone));
  // 999.7 would print as "1e+03" at three digits, so it moves up one prefix and prints as 1 with
  // the larger prefix.
  if (mantissa >= 999.5 && index + 1 < static_cast<int>(kPrefixes.size())) {
    ++index;
    mantissa /= 1000.0;
  }
  return TipLocale().toString(mantissa, 'g', 3) + " " + kPrefixes[index] + unit;
}

}  // namespace

QString ProducedValueTip(const TProducedValue& produced, TTipQuantity quantity) {
  QString value = Fixed(produced.value, DecimalsFor(produced.step));
  QString step;
  switch (quantity) {
    case TTipQuantity::kFrequency:
      value += " MHz";
      // Frequency steps arrive in MHz and duration steps in µs; they are converted to Hz and s
      // before the prefix is chosen.
      step = WithPrefix(produced.step * 1e6, "Hz");
      break;
    case TTipQuantity::kPhase:
      value += " deg";
      step = TipLocale().toString(produced.step, 'g', 3) + " deg";
      break;
    case TTipQuantity::kDuration:
      value += " µs";
      step = WithPrefix(produced.step * 1e-6, "s");
      break;
  }
  return Tr("ui", "Фактически: %1; шаг %2").arg(value, step);
}

QString ValueToStep(double value, double step) {
  return Fixed(value, DecimalsFor(step));
}

QString AmountWithPrefix(double value, const QString& unit) {
  // WithPrefix only handles positive amounts, so the sign goes in front of the magnitude.
  if (value < 0) return "-" + WithPrefix(-value, unit);
  return WithPrefix(value, unit);
}

QString RangeTip(const TValueRule& rule) {
  return Tr("ui", "Допустимо: %1").arg(TrMessage(rule.Range()));
}

}  // namespace riradevir
