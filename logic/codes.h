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

// The frequency step of a chirp: the chirp engine adds it once per four clock periods, so
// that a stage of `stageDurationUs` sweeps `deviationMHz`. Its frequency code is what the
// LS_dF registers hold.
double ChirpStepFrequency(double deviationMHz, double stageDurationUs, double clockMHz);

// The microcontroller counts modulation profile durations in steps of three microseconds.
constexpr double kProfileDurationStepUs = 3.0;
extern const char* const kDurationRangeMessage;

// The step count the microcontroller is sent for a profile duration: truncated toward zero.
// A count outside the 24 bits of the command (a negative one included) is refused whole with
// kDurationRangeMessage, never cut to its low bits.
std::uint32_t CalcProfileDurationSteps(double durationUs);

// What the board makes of a value: the value its code stands for, in the value's unit, and
// the distance between neighbouring codes there. Each throws as the code function it uses.
struct TProducedValue {
  double value = 0.0;
  double step = 0.0;
};

// The 48-bit phase increment read as a signed number: a frequency beyond half the clock
// shows as the negative frequency the chip then produces.
TProducedValue ProducedFrequency(double frequencyMHz, double clockMHz);
// Degrees, in the same turn as the value asked for (-90 stays -90, not 270).
TProducedValue ProducedPhase(double degrees);
// A chirp stage length in microseconds.
TProducedValue ProducedStageDuration(double durationUs, double clockMHz);
// The frequency a chirp stage sweeps: its step frequency times the stage's step count.
TProducedValue ProducedDeviation(double deviationMHz, double stageDurationUs, double clockMHz);
// A modulation profile duration in microseconds.
TProducedValue ProducedProfileDuration(double durationUs);
// Percent of full scale, after the clamp to 0-100 %.
TProducedValue ProducedAmplitude(double percent);
// Volts, after the clamp to the offset register's range.
TProducedValue ProducedOffset(double volts);

// Part k (0 = bits 15..0, 1 = bits 31..16, 2 = bits 47..32) of a wide code.
std::uint16_t CodePart(std::int64_t code, int part);

}  // namespace riradevir
