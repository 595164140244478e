/*
 * Builds TValueRule objects that check user-entered numbers and describe their allowed range as
 * catalogue messages. A rule holds a name, a unit, bounds with exclusion flags and an optional
 * clock. Where the hardware encoding decides, an accepts predicate replaces the bounds check and
 * the bounds only feed the range text. CheckValue runs Accepts and throws TValueRangeError
 * carrying the name, the value with its unit, and the text from Range. WithinContext rethrows such
 * an error wrapped in a context message, and TypedValueRules gathers fourteen rules for one clock
 * frequency.
 */
#include "logic/value_rules.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "logic/codes.h"
#include "logic/register_lookup.h"
#include "logic/ui_text.h"

namespace riradevir {
namespace {

constexpr char kOutOfRange[] = UI_TEXT("ui", "%1 %2 вне допустимых пределов: %3.");
constexpr char kFromTo[] = UI_TEXT("ui", "от %1 до %2");
constexpr char kFromBelow[] = UI_TEXT("ui", "от %1 и меньше %2");
constexpr char kAboveBelow[] = UI_TEXT("ui", "больше %1 и меньше %2");
constexpr char kAtLeast[] = UI_TEXT("ui", "не меньше %1");
constexpr char kAbove[] = UI_TEXT("ui", "больше %1");
constexpr char kAnyFinite[] = UI_TEXT("ui", "любое конечное число");
constexpr char kAtClock[] = UI_TEXT("ui", "%1 при тактовой частоте %2");

constexpr std::int64_t kLargestTone = (std::int64_t{1} << 47) - 1;  // codes of 0..clock/2
constexpr std::int64_t kLargestWide = (std::int64_t{1} << 48) - 1;  // a 48-bit register
constexpr double kTwoTo48 = 281474976710656.0;
constexpr double kLargestDurationSteps = 0xFFFFFF;  // the 24 bits of the duration command
constexpr std::uint16_t kRegisterMaximum = std::numeric_limits<std::uint16_t>::max();

// Fifteen significant digits with %g, so 100.0 prints as "100" and 0.04 as "0.04".
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

TMessageText Named(const char* catalogueText) {
  return {catalogueText, false, {}};
}

TValueRule Rule(TMessageText name, std::string unit, double min, double max,
                bool minExcluded = false, bool maxExcluded = false, double clockMHz = 0.0) {
  TValueRule rule;
  rule.name = std::move(name);
  rule.unit = std::move(unit);
  rule.min = min;
  rule.max = max;
  rule.minExcluded = minExcluded;
  rule.maxExcluded = maxExcluded;
  rule.clockMHz = clockMHz;
  return rule;
}

// Whether `code` succeeds and its result lies in [low, high]; a value without a code is not
// taken.
template <typename Code>
bool CodeWithin(Code&& code, std::int64_t low, std::int64_t high) {
  // A code function that throws std::logic_error counts as out of range instead of escaping from
  // Accepts.
  try {
    const std::int64_t value = code();
    return value >= low && value <= high;
  } catch (const std::logic_error&) {
    return false;
  }
}

bool IsWhole(double value) {
  return std::isfinite(value) && std::trunc(value) == value;
}

TValueRule WholeRule(TMessageText name, double max) {
  TValueRule rule = Rule(std::move(name), "", 0.0, max);
  // Example: a max of 2 accepts 0, 1 and 2; it rejects 1.5, -1 and NaN.
  rule.accepts = [max](double v) { return IsWhole(v) && v >= 0.0 && v <= max; };
  return rule;
}

TValueRule ToneRule(const char* name, double clockMHz) {
  TValueRule rule = Rule(Named(name), "MHz", 0.0, clockMHz / 2, false, true, clockMHz);
  // Acceptance is decided by the encoded frequency code lying in 0..2^47-1. The half-open range
  // [0, clock/2) only describes the limit in messages.
  rule.accepts = [clockMHz](double f) {
    return CodeWithin([&] { return CalcKodF(f, clockMHz); }, 0, kLargestTone);
  };
  return rule;
}

// Linear search of the chip map; an unknown field throws std::logic_error, which reaches whoever
// builds the rule.
const TFieldInfo& FieldOf(int registerId, int fieldId) {
  for (const TFieldInfo& field : RegisterInfo(registerId).fields)
    if (field.id == fieldId) return field;
  throw std::logic_error("field is not in the chip map");
}

}  // namespace

TValueRangeError::TValueRangeError(TMessageText message)
    : std::invalid_argument(FormatMessage(message)), TMessageError(std::move(message)) {}

// A custom predicate wins outright, so for those rules min, max and the exclusion flags affect
// only the message.
bool TValueRule::Accepts(double value) const {
  if (accepts) return accepts(value);
  if (!std::isfinite(value)) return false;
  const bool aboveMin = minExcluded ? value > min : value >= min;
  const bool belowMax = maxExcluded ? value < max : value <= max;
  return aboveMin && belowMax;
}

TMessageText TValueRule::Range() const {
  TMessageText range;
  // Pattern choice: both bounds infinite gives the any-finite text; only max infinite gives an
  // at-least or above text with min alone; otherwise minExcluded is tested first, then
  // maxExcluded.
  if (std::isinf(min) && std::isinf(max)) {
    range = Named(kAnyFinite);
  } else if (std::isinf(max)) {
    range = {
        minExcluded ? kAbove : kAtLeast, false, {TMessageText::Literal(ValueText(*this, min))}};
  } else {
    const char* pattern = minExcluded ? kAboveBelow : maxExcluded ? kFromBelow : kFromTo;
    range = {pattern,
             false,
             {TMessageText::Literal(ValueText(*this, min)),
              TMessageText::Literal(ValueText(*this, max))}};
  }
  // Example: DeviationRule at 100 MHz gives the above-and-below pattern with -50 MHz and 50 MHz,
  // wrapped in the at-clock pattern with "100 MHz".
  if (clockMHz > 0.0)
    range = {kAtClock, false, {std::move(range), TMessageText::Literal(Number(clockMHz) + " MHz")}};
  return range;
}

void CheckValue(const TValueRule& rule, double value) {
  if (rule.Accepts(value)) return;
  throw TValueRangeError(
      {kOutOfRange,
       false,
       {rule.name, TMessageText::Literal(ValueText(rule, value)), rule.Range()}});
}

std::string ValueText(const TValueRule& rule, double value) {
  return rule.unit.empty() ? Number(value) : Number(value) + " " + rule.unit;
}

// Only TValueRangeError is caught and rewrapped, with `what` and the inner message as the
// context's arguments; any other exception passes through unchanged.
void WithinContext(const char* context, const std::string& what,
                   const std::function<void()>& check) {
  try {
    check();
  } catch (const TValueRangeError& e) {
    throw TValueRangeError({context, false, {TMessageText::Literal(what), e.Message()}});
  }
}

const char* const kFrequencyName = UI_TEXT("ui", "Частота");
const char* const kChirpStartName = UI_TEXT("ui", "Начальная частота");

TValueRule FrequencyRule(double clockMHz) {
  return ToneRule(kFrequencyName, clockMHz);
}

TValueRule ChirpStartFrequencyRule(double clockMHz) {
  return ToneRule(kChirpStartName, clockMHz);
}

TValueRule SweepEndRule(double clockMHz) {
  return ToneRule(UI_TEXT("ui", "Начальная частота + девиация"), clockMHz);
}

TValueRule DeviationRule(double clockMHz) {
  TValueRule rule = Rule(Named(UI_TEXT("ui", "Девиация")), "MHz", -clockMHz / 2, clockMHz / 2, true,
                         true, clockMHz);
  // Signed codes from -(2^47-1) to 2^47-1, so a downward sweep is accepted as well.
  rule.accepts = [clockMHz](double f) {
    return CodeWithin([&] { return CalcKodF(f, clockMHz); }, -kLargestTone, kLargestTone);
  };
  return rule;
}

TValueRule StoredFrequencyRule(const char* name) {
  // Without a predicate this accepts any finite value of 0 or more; infinity itself fails the
  // isfinite check.
  return Rule(Named(name), "MHz", 0.0, std::numeric_limits<double>::infinity());
}

TValueRule StoredDeviationRule() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  return Rule(Named(UI_TEXT("ui", "Девиация")), "MHz", -kInf, kInf, true, true);
}

TValueRule StoredStageDurationRule() {
  return Rule(Named(UI_TEXT("ui", "Длительность стадии")), "us", 0.0,
              std::numeric_limits<double>::infinity(), true);
}

TValueRule PhaseRule() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  return Rule(Named(UI_TEXT("ui", "Начальная фаза")), "deg", -kInf, kInf, true, true);
}

TValueRule AmplitudeRule() {
  return Rule(Named(UI_TEXT("ui", "Амплитуда")), "%", 0.0, 100.0);
}

TValueRule OffsetRule() {
  // The offset code is signed 16-bit: -32768..32767, 32767 standing for full scale.
  TValueRule rule = Rule(Named(UI_TEXT("ui", "Смещение")), "V",
                         -32768.0 / 32767.0 * kDacFullScaleVolts, kDacFullScaleVolts);
  // Checks the rounded code rather than the bounds, so a value a fraction past full scale that
  // rounds to 32767 is accepted.
  rule.accepts = [](double volts) {
    return std::isfinite(volts) && std::round(volts / kDacFullScaleVolts * 32767.0) >= -32768 &&
           std::round(volts / kDacFullScaleVolts * 32767.0) <= 32767;
  };
  return rule;
}

TValueRule ProfileDurationRule() {
  TValueRule rule = Rule(Named(UI_TEXT("ui", "Длительность профиля")), "us", kProfileDurationStepUs,
                         kLargestDurationSteps * kProfileDurationStepUs);
  // Truncates to whole steps: 1.5 steps gives 1 and is accepted, while 0.9 steps gives 0 and is
  // rejected.
  rule.accepts = [](double us) {
    return std::isfinite(us) && std::trunc(us / kProfileDurationStepUs) >= 1 &&
           std::trunc(us / kProfileDurationStepUs) <= kLargestDurationSteps;
  };
  return rule;
}

TValueRule StageDurationRule(double clockMHz) {
  // Example: 100 MHz gives a step of 0.04 us, the smallest duration shown in the range text.
  const double step = 4.0 / clockMHz;  // one step of the chirp engine (see CalcKodT)
  TValueRule rule = Rule(Named(UI_TEXT("ui", "Длительность стадии")), "us", step,
                         static_cast<double>(kLargestWide) * step, false, false, clockMHz);
  rule.accepts = [clockMHz](double us) {
    return CodeWithin([&] { return CalcKodT(us, clockMHz); }, 1, kLargestWide);
  };
  return rule;
}

TValueRule CorrectionScaleRule() {
  return WholeRule(Named(UI_TEXT("ui", "Масштаб диапазона коррекции")),
                   FieldMaximum(FieldOf(reg::LS_CTR, fld::corr_fscale)));
}

TValueRule CorrectionMinFreqRule() {
  return WholeRule(Named(UI_TEXT("ui", "Нижняя граница диапазона коррекции")), kRegisterMaximum);
}

TValueRule SelOutputsRule() {
  return WholeRule(Named(UI_TEXT("ui", "Выходы SEL")), 2);
}

TValueRule SwitchRule(TMessageText name) {
  return WholeRule(std::move(name), 1);
}

TValueRule ProfileNumberRule() {
  return WholeRule(Named(UI_TEXT("ui", "Номер профиля")), kProfileCount - 1);
}

TValueRule ChannelRule() {
  // WholeRule starts at 0, so both the displayed min and the predicate are moved to 1.
  TValueRule rule = WholeRule(Named(UI_TEXT("ui", "Канал")), kChannelCount);
  rule.min = 1;
  rule.accepts = [](double v) { return IsWhole(v) && v >= 1 && v <= kChannelCount; };
  return rule;
}

TValueRule RegisterValueRule(const std::string& registerName) {
  return WholeRule(
      {UI_TEXT("ui", "Значение регистра %1"), false, {TMessageText::Literal(registerName)}},
      kRegisterMaximum);
}

TValueRule FieldValueRule(const TFieldInfo& field) {
  return WholeRule(
      {UI_TEXT("ui", "Значение поля %1"), false, {TMessageText::Literal(std::string(field.name))}},
      FieldMaximum(field));
}

TValueRule GroupValueRule(const std::string& groupName) {
  return WholeRule(
      {UI_TEXT("ui", "Значение регистра %1"), false, {TMessageText::Literal(groupName)}},
      static_cast<double>(kLargestWide));
}

// CorrectionScaleRule looks up the chip map, so building this list throws if that field is
// missing.
std::vector<TValueRule> TypedValueRules(double clockMHz) {
  return {FrequencyRule(clockMHz),
          ChirpStartFrequencyRule(clockMHz),
          DeviationRule(clockMHz),
          SweepEndRule(clockMHz),
          PhaseRule(),
          AmplitudeRule(),
          OffsetRule(),
          ProfileDurationRule(),
          StageDurationRule(clockMHz),
          CorrectionScaleRule(),
          CorrectionMinFreqRule(),
          SelOutputsRule(),
          ProfileNumberRule(),
          ChannelRule()};
}

}  // namespace riradevir
