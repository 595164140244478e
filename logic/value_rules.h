#pragma once
// What the board can take, one rule a quantity, in the units the user types: every face
// checks a value with the same rule before anything is sent, and states the same range.
//
// A rule's bounds come from the code formulas (logic/codes.h) and the widths of the chip map,
// never typed a second time. A value becomes a code by rounding: a value that rounds into the
// range is taken, and the produced value says what the board makes of it.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/chip_map.h"
#include "logic/message.h"

namespace riradevir {

struct TValueRule {
  TMessageText name;  // "Частота"
  std::string unit;   // "MHz", "deg", "%", "V", "us"; empty for whole numbers
  double min = 0.0;   // the range as the user is told it, in `unit`
  double max = 0.0;
  bool minExcluded = false;
  bool maxExcluded = false;
  double clockMHz = 0.0;  // named in the range where the bounds follow the clock
  // Whether a value is taken, by the code it becomes; empty: min..max as stated.
  std::function<bool(double)> accepts;

  bool Accepts(double value) const;
  // "от 0 MHz и меньше 50 MHz при тактовой частоте 100 MHz".
  TMessageText Range() const;
};

// A value outside its rule; what() is the message in the logic's wording, Message() the
// same for a face to translate. Nothing has reached the board when it is thrown.
class TValueRangeError : public std::invalid_argument, public TMessageError {
 public:
  explicit TValueRangeError(TMessageText message);
};

// Throws TValueRangeError: "Амплитуда 150 % вне допустимых пределов: от 0 % до 100 %."
void CheckValue(const TValueRule& rule, double value);
// A number with the rule's unit, as the messages write it ("50 MHz").
std::string ValueText(const TValueRule& rule, double value);
// Runs `check`; a refusal comes out with `context` around it ("Профиль %1: %2", with the
// number as %1).
void WithinContext(const char* context, const std::string& what,
                   const std::function<void()>& check);

// Tones: 0 up to half the clock, which it does not reach (a tone at or above it is an alias).
TValueRule FrequencyRule(double clockMHz);
TValueRule ChirpStartFrequencyRule(double clockMHz);
// A chirp stage's deviation: negative sweeps down; less than half the clock either way.
TValueRule DeviationRule(double clockMHz);
// Where a chirp stage ends (its start frequency plus its deviation): a tone's range.
TValueRule SweepEndRule(double clockMHz);
// What a stored value may be whatever the clock: a tone not below 0 (`name` as above), a
// finite deviation, a stage longer than 0.
extern const char* const kFrequencyName;   // "Частота"
extern const char* const kChirpStartName;  // "Начальная частота"
TValueRule StoredFrequencyRule(const char* name);
TValueRule StoredDeviationRule();
TValueRule StoredStageDurationRule();
TValueRule PhaseRule();                         // any finite angle, taken modulo 360 degrees
TValueRule AmplitudeRule();                     // 0..100 % of full scale
TValueRule OffsetRule();                        // the signed 16-bit offset code, in volts
TValueRule ProfileDurationRule();               // modulation: whole steps of 3 us, at least one
TValueRule StageDurationRule(double clockMHz);  // a chirp stage: at least one step
TValueRule CorrectionScaleRule();
TValueRule CorrectionMinFreqRule();
TValueRule SelOutputsRule();               // 0, 1 or 2
TValueRule SwitchRule(TMessageText name);  // 0 or 1
TValueRule ProfileNumberRule();            // 0..63
TValueRule ChannelRule();                  // 1 or 2, as the faces number channels
TValueRule RegisterValueRule(const std::string& registerName);
TValueRule FieldValueRule(const TFieldInfo& field);
// A group of three registers (LS_F1): 48 bits.
TValueRule GroupValueRule(const std::string& groupName);

// The rules of the quantities a user types, for the tables of the documentation.
std::vector<TValueRule> TypedValueRules(double clockMHz);

}  // namespace riradevir
