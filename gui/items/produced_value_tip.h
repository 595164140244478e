#pragma once
// Tooltips of the value rows that become register codes: the value the board actually
// produces from the code and the step between neighbouring codes, e.g.
// "Фактически: 10,00000000000014 MHz; шаг 355 nHz".

#include <QString>
#include <exception>
#include <utility>

#include "logic/codes.h"
#include "logic/value_rules.h"

namespace riradevir {

enum class TTipQuantity {
  kFrequency,  // value in MHz, step in Hz with an SI prefix
  kPhase,      // degrees
  kDuration,   // value in microseconds, step in seconds with an SI prefix
};

// The value to the step's precision (trailing zeros dropped) and the step to three digits,
// with a decimal comma.
QString ProducedValueTip(const TProducedValue& produced, TTipQuantity quantity);

// The pieces of a tip, for other views of produced values: a value to its step's precision,
// and a signed amount to three digits under an SI prefix ("-355 nHz").
QString ValueToStep(double value, double step);
QString AmountWithPrefix(double value, const QString& unit);

// The range a rule allows: "Допустимо: от 0 % до 100 %".
QString RangeTip(const TValueRule& rule);

// The tip of what `produce` returns; empty when the value has no code.
template <class Produce>
QString ProducedTip(TTipQuantity quantity, Produce&& produce) {
  try {
    return ProducedValueTip(produce(), quantity);
  } catch (const std::exception&) {
    return {};
  }
}

// The tip of a value kept by a rule: what the board produces, then the rule's range on a line
// of its own; the range alone for a value outside it (the board would not play it).
template <class Produce>
QString RuledTip(TTipQuantity quantity, const TValueRule& rule, double value, Produce&& produce) {
  const QString range = RangeTip(rule);
  if (!rule.Accepts(value)) return range;
  const QString produced = ProducedTip(quantity, std::forward<Produce>(produce));
  return produced.isEmpty() ? range : produced + "\n" + range;
}

}  // namespace riradevir
