/*
 * Turns physical values into the synthesizer's register codes, and turns codes back into the
 * values they produce. The CalcKod functions round a value to a code and refuse non-finite input
 * with a logic_error. The Produced functions call them and scale the code by its step, so they
 * throw exactly when their code function does. Wide codes live in 64 bits and are read through
 * Unsigned48 or Signed48 as the 48-bit registers hold them.
 */
#include "logic/codes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "logic/ui_text.h"

namespace riradevir {

const char* const kNotFiniteCodeMessage = UI_TEXT(
    "ui", "Невозможно вычислить код регистра: значение параметра не является конечным числом.");
const char* const kDurationRangeMessage = "longing value is out of range";

namespace {

constexpr double kTwoTo48 = 281474976710656.0;
constexpr std::int64_t kMask48 = (std::int64_t{1} << 48) - 1;
constexpr double kLargestDurationSteps = 0xFFFFFF;
// Largest magnitude that still converts to a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775807.0;

std::int64_t RoundToCode(double value) {
  // llround cannot return a value this large, so it is refused here rather than rounded.
  if (!std::isfinite(value) || std::fabs(value) >= kInt64Limit)
    throw std::logic_error(kNotFiniteCodeMessage);
  return std::llround(value);
}

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw std::logic_error(kNotFiniteCodeMessage);
}

// The code as a 48-bit register holds it.
std::int64_t Unsigned48(std::int64_t code) {
  return code & kMask48;
}

std::int64_t Signed48(std::int64_t code) {
  const std::int64_t held = Unsigned48(code);
  // Bit 47 is the sign. For 300 MHz at a 400 MHz clock, the code 0.75 * 2^48 reads as -0.25 *
  // 2^48, that is -100 MHz.
  return held >= (std::int64_t{1} << 47) ? held - (std::int64_t{1} << 48) : held;
}

}  // namespace

std::int64_t CalcKodF(double frequencyMHz, double clockMHz) {
  // Example: 100 MHz at a 400 MHz clock gives 0.25 * 2^48 = 70368744177664.
  return RoundToCode(frequencyMHz / clockMHz * kTwoTo48);
}

std::int64_t CalcKodT(double durationUs, double clockMHz) {
  return RoundToCode(durationUs * clockMHz / 4.0);
}

std::uint16_t CalcKodPhi(double degrees) {
  RequireFinite(degrees);
  const double turns = std::fmod(degrees / 360.0 * 65536.0, 65536.0);
  const std::int64_t code = std::llround(turns);
  // fmod keeps the sign, so -90 degrees gives -16384. llround can also reach 65536, for example at
  // 359.999 degrees. This modulo folds 65536 to 0 and turns -16384 into 49152, the same code as
  // 270.
  return static_cast<std::uint16_t>(((code % 65536) + 65536) % 65536);
}

std::uint16_t CalcKodAr(double percent) {
  RequireFinite(percent);
  // 50 % gives 32767.5, which lround rounds away from zero to 32768.
  return static_cast<std::uint16_t>(std::lround(std::clamp(percent, 0.0, 100.0) / 100.0 * 65535.0));
}

std::uint16_t CalcKodO(double volts) {
  RequireFinite(volts);
  const double code =
      std::clamp(std::round(volts / kDacFullScaleVolts * 32767.0), -32768.0, 32767.0);
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(code));
}

double ChirpStepFrequency(double deviationMHz, double stageDurationUs, double clockMHz) {
  // Example: 10 MHz over a 10 us stage at 400 MHz is 0.01 MHz per step, and the stage's 1000 steps
  // from CalcKodT add up to 10 MHz.
  return deviationMHz * 4 / (clockMHz * stageDurationUs);
}

std::uint32_t CalcProfileDurationSteps(double durationUs) {
  RequireFinite(durationUs);
  // Example: 10 us is 3.33 steps, truncated to 3, which ProducedProfileDuration reports as 9 us.
  const double steps = std::trunc(durationUs / kProfileDurationStepUs);
  if (steps < 0.0 || steps > kLargestDurationSteps) throw std::logic_error(kDurationRangeMessage);
  return static_cast<std::uint32_t>(steps);
}

TProducedValue ProducedFrequency(double frequencyMHz, double clockMHz) {
  const std::int64_t code = Signed48(CalcKodF(frequencyMHz, clockMHz));
  const double step = clockMHz / kTwoTo48;
  return {static_cast<double>(code) * step, step};
}

TProducedValue ProducedPhase(double degrees) {
  const double step = 360.0 / 65536.0;
  const double produced = CalcKodPhi(degrees) * step;
  // The produced angle moved into the turn of the one asked for.
  const double offset = std::remainder(produced - degrees, 360.0);
  return {degrees + offset, step};
}

TProducedValue ProducedStageDuration(double durationUs, double clockMHz) {
  const std::int64_t code = Unsigned48(CalcKodT(durationUs, clockMHz));
  const double step = 4.0 / clockMHz;
  return {static_cast<double>(code) * step, step};
}

TProducedValue ProducedDeviation(double deviationMHz, double stageDurationUs, double clockMHz) {
  const std::int64_t stepCode =
      Signed48(CalcKodF(ChirpStepFrequency(deviationMHz, stageDurationUs, clockMHz), clockMHz));
  const double steps = static_cast<double>(Unsigned48(CalcKodT(stageDurationUs, clockMHz)));
  const double step = clockMHz / kTwoTo48 * steps;
  return {static_cast<double>(stepCode) * step, step};
}

TProducedValue ProducedProfileDuration(double durationUs) {
  return {CalcProfileDurationSteps(durationUs) * kProfileDurationStepUs, kProfileDurationStepUs};
}

TProducedValue ProducedAmplitude(double percent) {
  const double step = 100.0 / 65535.0;
  return {CalcKodAr(percent) * step, step};
}

TProducedValue ProducedOffset(double volts) {
  const double step = kDacFullScaleVolts / 32767.0;
  // The code is read back as int16 to recover its sign.
  return {static_cast<std::int16_t>(CalcKodO(volts)) * step, step};
}

std::uint16_t CodePart(std::int64_t code, int part) {
  if (part < 0 || part > 3) throw std::logic_error("type is too small for requested part");
  // The arithmetic shift keeps a negative code's two's complement bits, so -1 gives 0xFFFF for
  // part 2.
  return static_cast<std::uint16_t>(code >> (16 * part));
}

}  // namespace riradevir
