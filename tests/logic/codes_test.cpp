/*
 * Tests that convert physical settings into the integer codes the board's registers take, and
 * back. Frequency, stage duration, phase, amplitude, offset and profile duration each go through
 * their own converter, and the results are checked against codes worked out by hand. The Produced*
 * functions give a TProducedValue holding the value a code actually yields and the size of one
 * code step. Inputs that have no code must throw std::logic_error carrying a shared message
 * constant. The tests share no state.
 */
#include "logic/codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace riradevir {
namespace {

// NaN and infinity feed the refusal cases below; both have to be rejected rather than turned into
// a code.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The code is round(f / clock * 2^48), signed. For example, 10 / 100 * 2^48 = 28147497671065.6,
// which rounds to 28147497671066. A frequency equal to the clock gives 2^48, one past the 48
// register bits.
TEST(Codes, FrequencyCodeIsTheFractionOfTheClockIn48Bits) {
  struct Case {
    double f, clock;
    std::int64_t code;
  };
  const Case cases[] = {
      {0.0, 100.0, 0},
      {50.0, 100.0, 0x800000000000},  // half the clock
      {25.0, 100.0, 0x400000000000},
      {10.0, 100.0, 28147497671066},    // 2^48 / 10, rounded to nearest
      {-25.0, 100.0, -0x400000000000},  // negative: two's complement in the registers
      {100.0, 100.0, 0x1000000000000},  // the clock itself needs bit 48
      {1e-12, 100.0, 3},                // 2.81 rounds to 3
  };
  // Each case also reports its frequency and clock, so a failing row can be identified.
  for (const auto& c : cases) {
    EXPECT_EQ(CalcKodF(c.f, c.clock), c.code) << c.f << " MHz at " << c.clock;
  }
}

TEST(Codes, DurationCodeCountsQuartersOfClockPeriods) {
  // The code is round(t * clock / 4): 1 us at 100 MHz is 100 periods, and 100 / 4 = 25.
  EXPECT_EQ(CalcKodT(1.0, 100.0), 25);  // 100 periods in 1 us, one step per four
  EXPECT_EQ(CalcKodT(10.0, 100.0), 250);
  EXPECT_EQ(CalcKodT(0.03, 100.0), 1);  // 0.75 rounds to 1
  EXPECT_EQ(CalcKodT(0.0, 100.0), 0);
}

// The code is round(deg / 360 * 65536) taken modulo 65536. So 359.999 gives 65535.8, which rounds
// to 65536 and wraps to 0. -90 wraps to 49152. 720.5 gives 0.5 * 65536 / 360 = 91.02, which rounds
// to 91. Between 0.0027 and 0.0028 the unrounded value crosses 0.5.
TEST(Codes, PhaseWrapsAroundTheCircle) {
  struct Case {
    double degrees;
    std::uint16_t code;
  };
  const Case cases[] = {{0, 0},      {90, 16384},  {180, 32768}, {270, 49152},
                        {360, 0},    {-90, 49152}, {450, 16384}, {359.999, 0},
                        {0.0027, 0}, {0.0028, 1},  {-720.0, 0},  {720.5, 91}};
  for (const auto& c : cases) EXPECT_EQ(CalcKodPhi(c.degrees), c.code) << c.degrees;
}

TEST(Codes, AmplitudeAndOffsetAreClampedNeverWrapped) {
  // Amplitude is round(pct / 100 * 65535), clamped to 0..65535. 50 % gives 32767.5, which rounds
  // to 32768.
  EXPECT_EQ(CalcKodAr(100.0), 0xFFFF);
  EXPECT_EQ(CalcKodAr(0.0), 0);
  EXPECT_EQ(CalcKodAr(50.0), 32768);
  EXPECT_EQ(CalcKodAr(150.0), 0xFFFF);
  EXPECT_EQ(CalcKodAr(-5.0), 0);

  // Offset is round(v / kDacFullScaleVolts * 32767), clamped to -32768..32767 and shown as 16-bit
  // two's complement. Full negative scale is -32767 (0x8001). Only the clamp reaches -32768
  // (0x8000).
  EXPECT_EQ(CalcKodO(0.0), 0);
  EXPECT_EQ(CalcKodO(kDacFullScaleVolts), 0x7FFF);
  EXPECT_EQ(CalcKodO(-kDacFullScaleVolts), 0x8001);
  EXPECT_EQ(CalcKodO(kDacFullScaleVolts / 2), 0x4000);
  EXPECT_EQ(CalcKodO(10 * kDacFullScaleVolts), 0x7FFF);
  EXPECT_EQ(CalcKodO(-10 * kDacFullScaleVolts), 0x8000);
}

// Every call must throw, either because its code would not be finite (a clock of 0 makes the ratio
// infinite) or because it is far outside any register (1e300 MHz). All of them carry the same
// message.
TEST(Codes, ValuesWithoutACodeAreRefused) {
  const std::function<void()> calls[] = {
      [] { CalcKodF(kNaN, 100.0); }, [] { CalcKodF(10.0, 0.0); },  // a clock of 0
      [] { CalcKodF(kInf, 100.0); }, [] { CalcKodF(1e300, 100.0); }, [] { CalcKodT(kNaN, 100.0); },
      [] { CalcKodT(1.0, kInf); },   [] { CalcKodPhi(kNaN); },       [] { CalcKodPhi(-kInf); },
      [] { CalcKodAr(kNaN); },       [] { CalcKodO(kInf); },
  };
  for (const auto& call : calls) {
    try {
      call();
      // ADD_FAILURE does not stop the test, so every remaining call in the list is still tried.
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), kNotFiniteCodeMessage);
    }
  }
}

// CodePart(code, n) returns bits 16n to 16n+15 of the 64-bit code. -0x400000000000 has bits 32 to
// 47 equal to 0xC000. Index 4 is refused.
TEST(Codes, WideCodesSplitIntoSixteenBitParts) {
  EXPECT_EQ(CodePart(0x123456789ABC, 0), 0x9ABC);
  EXPECT_EQ(CodePart(0x123456789ABC, 1), 0x5678);
  EXPECT_EQ(CodePart(0x123456789ABC, 2), 0x1234);
  EXPECT_EQ(CodePart(-1, 2), 0xFFFF);  // the sign spreads into the high part
  EXPECT_EQ(CodePart(-0x400000000000, 2), 0xC000);
  EXPECT_THROW(CodePart(1, 4), std::logic_error);
}

// Steps are us / 3 truncated toward zero, so 9.5 gives 3 and -2.9 gives 0. The range ends at
// 0xFFFFFF, the largest 24-bit count. -3.0 and 3 * 0x1000000 fall outside it.
TEST(Codes, ProfileDurationsAreCountedInStepsOfThreeMicroseconds) {
  struct Case {
    double us;
    std::uint32_t steps;
  };
  const Case cases[] = {{3000.0, 1000}, {2.9, 0},  {0.0, 0},
                        {9.5, 3},       {-2.9, 0}, {3.0 * 0xFFFFFF, 0xFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(CalcProfileDurationSteps(c.us), c.steps) << c.us;
  for (const double refused : {-3.0, 3.0 * 0x1000000, -1e300}) {
    try {
      CalcProfileDurationSteps(refused);
      ADD_FAILURE() << refused;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), kDurationRangeMessage) << refused;
    }
  }
  EXPECT_THROW(CalcProfileDurationSteps(kNaN), std::logic_error);
}

TEST(Codes, ProducedValuesAreWhatTheCodesStandFor) {
  // One frequency code step at a 100 MHz clock is 100 / 2^48 MHz.
  const double fStep = 100.0 / 281474976710656.0;
  struct Case {
    const char* what;
    TProducedValue produced;
    double value, step, tolerance;
  };
  // A code past half the clock reads back as negative, so 60 MHz produces -40 MHz. The clock
  // itself loses bit 48 and produces 0. A 0.03 us stage gets code 1, which is 4 periods, or 0.04
  // us. A 100 us profile is 33 steps of 3 us, which is 99 us.
  const Case cases[] = {
      // 2^48 / 10 rounds up by 0.4 of a code.
      {"10 MHz", ProducedFrequency(10.0, 100.0), 10.0 + 0.4 * fStep, fStep, fStep / 100},
      {"a quarter", ProducedFrequency(25.0, 100.0), 25.0, fStep, 0},
      {"beyond half the clock", ProducedFrequency(60.0, 100.0), -40.0, fStep, 1e-9},
      {"the clock itself", ProducedFrequency(100.0, 100.0), 0.0, fStep, 0},
      {"clock 50", ProducedFrequency(12.5, 50.0), 12.5, fStep / 2, 0},
      {"90 deg", ProducedPhase(90.0), 90.0, 360.0 / 65536, 0},
      {"-90 deg", ProducedPhase(-90.0), -90.0, 360.0 / 65536, 0},
      {"720.5 deg", ProducedPhase(720.5), 720.0 + 91 * 360.0 / 65536, 360.0 / 65536, 1e-9},
      {"10 us stage", ProducedStageDuration(10.0, 100.0), 10.0, 0.04, 1e-12},
      {"0.03 us stage", ProducedStageDuration(0.03, 100.0), 0.04, 0.04, 1e-12},
      {"1 MHz over 100 us", ProducedDeviation(1.0, 100.0, 100.0), 1.0, fStep * 2500, fStep * 2500},
      {"100 us profile", ProducedProfileDuration(100.0), 99.0, 3.0, 0},
      {"9.5 us profile", ProducedProfileDuration(9.5), 9.0, 3.0, 0},
      {"50 %", ProducedAmplitude(50.0), 32768 * 100.0 / 65535, 100.0 / 65535, 1e-12},
      {"150 % clamped", ProducedAmplitude(150.0), 100.0, 100.0 / 65535, 1e-12},
      {"-0.25 V", ProducedOffset(-0.25), -8192 / 32767.0, 1 / 32767.0, 1e-12},
      {"-2 V clamped", ProducedOffset(-2.0), -32768 / 32767.0, 1 / 32767.0, 1e-12},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.produced.value, c.value, c.tolerance) << c.what;
    EXPECT_DOUBLE_EQ(c.produced.step, c.step) << c.what;
  }
  // What the chirp sweeps is the step frequency the registers get, times the stage's steps.
  const double stepFrequency = ChirpStepFrequency(1.0, 100.0, 100.0);
  EXPECT_DOUBLE_EQ(stepFrequency, 0.0004);
  EXPECT_DOUBLE_EQ(ProducedDeviation(1.0, 100.0, 100.0).value,
                   static_cast<double>(CalcKodF(stepFrequency, 100.0)) * fStep * 2500);
  // A stage of length 0 has no steps to divide the deviation over.
  EXPECT_THROW(ProducedDeviation(1.0, 0.0, 100.0), std::logic_error);  // a stage of no length
  EXPECT_THROW(ProducedFrequency(10.0, 0.0), std::logic_error);
}

}  // namespace
}  // namespace riradevir
