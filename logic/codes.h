#pragma once
// Register codes of the synthesizer from physical values.
//
// Frequencies and durations become 48-bit codes spread over LOW/MID/HIGH registers;
// phase, amplitude and offset become 16-bit codes. A value that is not a finite number
// (NaN, infinity, or what a clock of 0 produces) never becomes a code: it raises
// kNotFiniteCodeMessage before anything is sent.

#include <cstdint>

namespace riradevir {

extern const char* const kNotFiniteCodeMessage;

// Full-scale output of the channel DAC assumed for the offset code, in volts: the offset
// register holds the offset as a signed fraction of it.
constexpr double kDacFullScaleVolts = 1.0;

// Phase increment per clock: f / clock * 2^48, rounded to nearest. A negative frequency
// gives a negative code, whose two's complement the 48-bit registers take.
std::int64_t CalcKodF(double frequencyMHz, double clockMHz);

// Chirp stage length: the chirp engine steps once per four clock periods, so the code is
// t * clock / 4 (t in microseconds, clock in MHz), rounded to nearest.
std::int64_t CalcKodT(double durationUs, double clockMHz);

// Phase offset: deg / 360 * 65536, rounded, taken modulo 65536 (so -90 and 270 agree).
std::uint16_t CalcKodPhi(double degrees);

// Amplitude multiplier: 100 % is the largest multiplier 0xFFFF; clamped to 0-100 %.
std::uint16_t CalcKodAr(double percent);

// Constant offset: volts / kDacFullScaleVolts * 32767 as a signed 16-bit code, clamped
// to -32768..32767 and returned in its two's complement form.
std::uint16_t CalcKodO(double volts);

// Part k (0 = bits 15..0, 1 = bits 31..16, 2 = bits 47..32) of a wide code.
std::uint16_t CodePart(std::int64_t code, int part);

}  // namespace riradevir
