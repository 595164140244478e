#include "logic/codes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace riradevir {

const char* const kNotFiniteCodeMessage =
    "Невозможно вычислить код регистра: значение параметра не является конечным числом.";

namespace {

constexpr double kTwoTo48 = 281474976710656.0;
// Largest magnitude that still converts to a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775807.0;

std::int64_t RoundToCode(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= kInt64Limit)
    throw std::logic_error(kNotFiniteCodeMessage);
  return std::llround(value);
}

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw std::logic_error(kNotFiniteCodeMessage);
}

}  // namespace

std::int64_t CalcKodF(double frequencyMHz, double clockMHz) {
  return RoundToCode(frequencyMHz / clockMHz * kTwoTo48);
}

std::int64_t CalcKodT(double durationUs, double clockMHz) {
  return RoundToCode(durationUs * clockMHz / 4.0);
}

std::uint16_t CalcKodPhi(double degrees) {
  RequireFinite(degrees);
  const double turns = std::fmod(degrees / 360.0 * 65536.0, 65536.0);
  const std::int64_t code = std::llround(turns);
  return static_cast<std::uint16_t>(((code % 65536) + 65536) % 65536);
}

std::uint16_t CalcKodAr(double percent) {
  RequireFinite(percent);
  return static_cast<std::uint16_t>(std::lround(std::clamp(percent, 0.0, 100.0) / 100.0 * 65535.0));
}

std::uint16_t CalcKodO(double volts) {
  RequireFinite(volts);
  const double code =
      std::clamp(std::round(volts / kDacFullScaleVolts * 32767.0), -32768.0, 32767.0);
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(code));
}

std::uint16_t CodePart(std::int64_t code, int part) {
  if (part < 0 || part > 3) throw std::logic_error("type is too small for requested part");
  return static_cast<std::uint16_t>(code >> (16 * part));
}

}  // namespace riradevir
