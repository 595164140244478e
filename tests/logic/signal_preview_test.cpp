// What the signal view draws: the values the board makes of the codes, hand-computed here
// from the code formulas, and the curves built from them.
#include "logic/signal_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "common/error_of.h"
#include "logic/messages.h"

namespace riradevir {
namespace {

constexpr double kTwoTo48 = 281474976710656.0;
constexpr double kClock = 100.0;
// Frequency codes are 48-bit tuning words, so one code step is clock / 2^48 MHz.
constexpr double kFrequencyStep = kClock / kTwoTo48;

// Matches captions after formatting. On a miss it records a failure and returns null, which lets
// the caller's ASSERT_NE stop the test.
const TActualValue* Find(const TSignalPreview& preview, const std::string& caption) {
  for (const TActualValue& value : preview.values) {
    if (FormatMessage(value.caption) == caption) return &value;
  }
  ADD_FAILURE() << "no value " << caption;
  return nullptr;
}

TEST(SignalPreview, HarmonicShowsWhatTheCodesStandFor) {
  // 10 MHz is no multiple of the step: 2^48 / 10 = 28147497671065.6 rounds up.
  const THarmonicTask task{0, {10.0, 90.003, 50.0, -0.25, 3}};
  // Phase is coded in 65536 steps of 360 degrees. Amplitude is coded in 65535 steps of 100
  // percent. Offset is coded as a signed fraction of 32767.
  const TSignalPreview preview = PreviewHarmonic(task, kClock);

  struct Case {
    const char* caption;
    double typed, actual;
  };
  const Case cases[] = {
      {"Частота", 10.0, 28147497671066.0 * kFrequencyStep},
      {"Начальная фаза", 90.003, 16385 * 360.0 / 65536},  // 16384.55 rounds up
      {"Амплитуда", 50.0, 32768 * 100.0 / 65535},         // 32767.5 rounds up
      {"Смещение", -0.25, -8192 / 32767.0},               // -8191.75 rounds down
  };
  ASSERT_EQ(preview.values.size(), std::size(cases));
  for (const Case& c : cases) {
    const TActualValue* value = Find(preview, c.caption);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->typed, c.typed) << c.caption;
    EXPECT_NEAR(value->actual.value, c.actual, 1e-12) << c.caption;
    // Difference is actual minus typed, so a code that rounds up gives a positive difference.
    EXPECT_NEAR(value->Difference(), c.actual - c.typed, 1e-12) << c.caption;
  }
  EXPECT_GT(Find(preview, "Частота")->Difference(), 0.0);

  // Three periods of the produced frequency, starting at the produced phase.
  ASSERT_EQ(preview.series.size(), 1u);
  const TSignalSeries& voltage = preview.series[0];
  EXPECT_EQ(voltage.name, kVoltageSeriesName);
  // The curve has kHarmonicPeriods * kSamplesPerPeriod intervals plus the closing point.
  ASSERT_EQ(voltage.time.size(), kHarmonicPeriods * kSamplesPerPeriod + 1u);
  const double f = 28147497671066.0 * kFrequencyStep;
  const double phase = 16385 * 360.0 / 65536 * std::numbers::pi / 180;
  // The curve is offset + scale * sin(2 pi f t + phase). The scale is the amplitude code over full
  // scale, here 32768 / 65535.
  const double scale = 32768 / 65535.0;
  EXPECT_NEAR(voltage.time.back(), 3 / f, 1e-12);
  // Checks every 17th sample, which spreads the comparison over the whole curve.
  for (std::size_t i = 0; i < voltage.time.size(); i += 17) {
    const double t = voltage.time[i];
    EXPECT_NEAR(voltage.value[i],
                -8192 / 32767.0 + scale * std::sin(2 * std::numbers::pi * f * t + phase), 1e-12)
        << "at " << t;
  }
}

TEST(SignalPreview, HarmonicBeyondHalfTheClockAndAtZero) {
  // The chip produces 60 MHz at a clock of 100 as -40 MHz: three of its periods.
  const TSignalPreview beyond = PreviewHarmonic({0, {60.0, 0, 100, 0, 0}}, kClock);
  // The 60 MHz code, read as a signed word, is 60 - 100 = -40 MHz. The span then covers three
  // periods of 40 MHz, which is 3 / 40 us.
  EXPECT_NEAR(Find(beyond, "Частота")->actual.value, -40.0, 1e-9);
  EXPECT_NEAR(beyond.series[0].time.back(), 3 / 40.0, 1e-12);

  // No frequency: a steady level over a fixed span, amplitude x sin(phase) + offset.
  const TSignalPreview steady = PreviewHarmonic({0, {0.0, 90.0, 100, 0.5, 0}}, kClock);
  const TSignalSeries& voltage = steady.series[0];
  // 100 percent gives code 65535, so the scale is 1. sin(90 degrees) is 1. The offset 0.5 * 32767
  // = 16383.5 rounds to 16384, so every sample is 1 + 16384 / 32767.
  EXPECT_DOUBLE_EQ(voltage.time.back(), kSteadyOutputSpanUs);
  for (double v : voltage.value) EXPECT_NEAR(v, 1.0 + 16384 / 32767.0, 1e-12);
}

TEST(SignalPreview, ModulationStepsThroughTheProfilesForTheCountedDurations) {
  TModulationTask task;
  task.profiles = {{10.0, 0, 100.0, 0, 2}, {25.0, 0, 50.0, 0, 7}};
  task.durations = {100.0, 9.5};  // 33 and 3 steps of 3 us
  // 100 / 3 keeps 33 whole steps (99 us) and 9.5 / 3 keeps 3 steps (9 us), so the curves end at
  // 108 with one boundary at 99.
  const TSignalPreview preview = PreviewModulation(task, kClock);

  EXPECT_EQ(preview.boundaries, std::vector<double>{99.0});
  ASSERT_EQ(preview.series.size(), 2u);
  const TSignalSeries& frequency = preview.series[0];
  const TSignalSeries& amplitude = preview.series[1];
  EXPECT_EQ(frequency.name, kFrequencySeriesName);
  EXPECT_EQ(amplitude.name, kAmplitudeSeriesName);
  const double f0 = 28147497671066.0 * kFrequencyStep;
  // Each profile is drawn as a flat segment. The boundary time appears twice, so the curve steps
  // instead of sloping.
  EXPECT_EQ(frequency.time, (std::vector<double>{0, 99, 99, 108}));
  EXPECT_EQ(amplitude.time, frequency.time);
  ASSERT_EQ(frequency.value.size(), 4u);
  EXPECT_NEAR(frequency.value[0], f0, 1e-12);
  EXPECT_NEAR(frequency.value[1], f0, 1e-12);
  // 25 MHz is 2^46 codes exactly, so no rounding is left.
  EXPECT_EQ(frequency.value[2], 25.0);  // a quarter of the clock is exact
  EXPECT_EQ(frequency.value[3], 25.0);
  // 100 percent is the full code 65535, which converts back to exactly 100.
  EXPECT_EQ(amplitude.value[0], 100.0);
  EXPECT_NEAR(amplitude.value[3], 32768 * 100.0 / 65535, 1e-12);

  const TActualValue* duration = Find(preview, "Профиль 7: длительность");
  ASSERT_NE(duration, nullptr);
  EXPECT_EQ(duration->actual.value, 9.0);
  EXPECT_EQ(duration->Difference(), -0.5);
  // Two profiles give six shown values.
  EXPECT_EQ(preview.values.size(), 6u);

  // An empty task gives no values, but both series are still present with no points.
  const TSignalPreview empty = PreviewModulation({}, kClock);
  EXPECT_TRUE(empty.values.empty());
  ASSERT_EQ(empty.series.size(), 2u);
  EXPECT_TRUE(empty.series[0].time.empty());
}

// Slot s plays profile (s + 1) % 4, that is profiles 1, 2, 3 and 0, with amplitude 10 * (s + 1).
TLfmTask ChirpTask() {
  TLfmTask task;
  task.channel = 1;
  for (int slot = 0; slot < 4; ++slot) {
    task.profiles[slot] = {10.0, 0, 10.0 * (slot + 1), 0, (slot + 1) % 4};
  }
  task.startFreq1 = 10.0;
  task.deviation1 = 1.0;
  task.startFreq2 = 20.0;
  task.deviation2 = -2.0;
  // Stage codes (t x clock / 4): 250, 50.25 -> 50, 125, 25.
  task.stageDuration = {10.0, 2.01, 5.0, 1.0};
  return task;
}

TEST(SignalPreview, ChirpStagesEndWhereTheirCodesSay) {
  TLfmTask task = ChirpTask();
  // Stage 2 resets the frequency to zero and keeps the output off. Stage 4 keeps the frequency and
  // plays.
  task.zeroStep2 = 1;
  task.signalOn2 = 0;
  task.zeroStep4 = 0;
  task.signalOn4 = 1;
  const TSignalPreview preview = PreviewLfm(task, kClock);

  // Stage lengths are their codes times four clock periods.
  EXPECT_EQ(preview.boundaries, (std::vector<double>{250 * 0.04, 300 * 0.04, 425 * 0.04}));
  // The sweep of a stage: its step code times the stage's step count.
  const double step1 = std::round(1.0 * 4 / (kClock * 10.0) / kClock * kTwoTo48);  // 11258999068
  const double step3 = std::round(-2.0 * 4 / (kClock * 5.0) / kClock * kTwoTo48);  // -45035996273.7
  const double deviation1 = step1 * kFrequencyStep * 250;
  const double deviation3 = step3 * kFrequencyStep * 125;
  const double f1 = 28147497671066.0 * kFrequencyStep;
  // Stage 3 starts again from startFreq2, 20 MHz, whose code rounds down.
  const double f3 = 56294995342131.0 * kFrequencyStep;  // 2^48 / 5 = 56294995342131.2

  const TSignalSeries& frequency = preview.series[0];
  const TSignalSeries& amplitude = preview.series[1];
  const std::vector<double> times{0, 10, 10, 12, 12, 17, 17, 18};
  ASSERT_EQ(frequency.time.size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(frequency.time[i], times[i], 1e-12);
  // Stage 2's zero step drops the frequency to 0. Stage 4 has no zero step, so it holds the value
  // stage 3 reached.
  const std::vector<double> frequencies{
      f1, f1 + deviation1, 0, 0, f3, f3 + deviation3, f3 + deviation3, f3 + deviation3};
  for (std::size_t i = 0; i < frequencies.size(); ++i)
    EXPECT_NEAR(frequency.value[i], frequencies[i], 1e-12) << "point " << i;
  // Slot 2's output is off in stage 2; slot 4 (profile 0) plays in stage 4.
  const std::vector<double> amplitudes{10, 10, 0, 0, 30, 30, 40, 40};
  // Amplitude codes round, so the tolerance is wider than for frequencies.
  for (std::size_t i = 0; i < amplitudes.size(); ++i)
    EXPECT_NEAR(amplitude.value[i], amplitudes[i], 0.001) << "point " << i;

  const TActualValue* stage2 = Find(preview, "Стадия 2: длительность");
  ASSERT_NE(stage2, nullptr);
  // 2.01 us is 50.25 codes, which truncate to 50. That is 50 * 0.04 = 2.0 us, so the difference is
  // -0.01.
  EXPECT_NEAR(stage2->actual.value, 2.0, 1e-12);
  EXPECT_NEAR(stage2->Difference(), -0.01, 1e-12);
  EXPECT_NEAR(Find(preview, "Стадия 3: девиация")->actual.value, deviation3, 1e-12);
}

TEST(SignalPreview, RepeatedChirpIsDrawnTwice) {
  TLfmTask task = ChirpTask();
  task.autoRepeat = 1;
  const TSignalPreview preview = PreviewLfm(task, kClock);
  // Each cycle has three inner boundaries, and one more joins each pair of cycles, so cycles * 4 -
  // 1 in all.
  ASSERT_EQ(preview.boundaries.size(), 4u * kRepeatedChirpCycles - 1);
  EXPECT_NEAR(preview.boundaries[3], 18.0, 1e-12);  // the second cycle starts
  // Two cycles of 18 us end at 36 us.
  EXPECT_NEAR(preview.series[0].time.back(), 36.0, 1e-12);
  // Without a zero step stage 2 holds the frequency stage 1 reached.
  EXPECT_EQ(preview.series[0].value[2], preview.series[0].value[1]);
  // Point 8 opens the second cycle, which starts again at stage 1's start frequency.
  EXPECT_EQ(preview.series[0].value[8], preview.series[0].value[0]);
}

TEST(SignalPreview, RefusesWhatTheWrapperWouldRefuse) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  TModulationTask shortDurations;
  shortDurations.profiles = {{10.0, 0, 100, 0, 0}};
  TModulationTask tooLong;
  tooLong.profiles = {{10.0, 0, 100, 0, 0}};
  // One duration, far past the range the code accepts.
  tooLong.durations = {50331648.0};
  TLfmTask noLength = ChirpTask();
  noLength.stageDuration[0] = 0.0;  // the step frequency divides by it

  struct Case {
    const char* what;
    std::function<void()> preview;
    std::string message;
  };
  const Case cases[] = {
      {"clock 0",
       [] {
         PreviewHarmonic({0, {10, 0, 100, 0, 0}}, 0.0);
       },
       kNotFiniteCodeMessage},
      {"phase NaN",
       [] {
         PreviewHarmonic({0, {10, kNaN, 100, 0, 0}}, kClock);
       },
       kNotFiniteCodeMessage},
      {"missing duration", [&] { PreviewModulation(shortDurations, kClock); },
       kMissingDurationMessage},
      {"duration out of range", [&] { PreviewModulation(tooLong, kClock); }, kDurationRangeMessage},
      {"chirp at clock 0", [] { PreviewLfm(ChirpTask(), 0.0); }, kNotFiniteCodeMessage},
      {"stage of no length", [&] { PreviewLfm(noLength, kClock); }, kNotFiniteCodeMessage},
  };
  // ErrorOf runs the call and returns the message it threw, which must match the wrapper's own
  // refusal text.
  for (const Case& c : cases) EXPECT_EQ(testing::ErrorOf(c.preview), c.message) << c.what;
}

TEST(SignalPreview, ChannelPreviewUsesThePaneTasks) {
  TChannelSetup setup;
  setup.harmonicProfile = 5;
  setup.profiles[5].frequency = 25.0;
  // In harmonic mode the preview takes the profile picked by harmonicProfile.
  EXPECT_EQ(Find(PreviewChannel(setup, TSignalMode::kHarmonic, 0, kClock), "Частота")->typed, 25.0);

  setup.modulationRows = {5, 5};
  setup.durations[5] = 30.0;
  // Two rows of profile 5 at 30 us each meet at 30 us.
  EXPECT_EQ(PreviewChannel(setup, TSignalMode::kModulation, 0, kClock).boundaries,
            std::vector<double>{30.0});

  // The chirp plays profiles 1, 2, 3 and 0; the record itself is left as it was.
  setup.profiles[1].amplitude = 10.0;
  setup.profiles[0].amplitude = 40.0;
  // The chirp is built from the channel number passed here. setup.lfm.channel stays at -1, so
  // PreviewChannel works on a copy.
  const TSignalPreview chirp = PreviewChannel(setup, TSignalMode::kLfm, 1, kClock);
  EXPECT_NEAR(Find(chirp, "Стадия 1: амплитуда")->typed, 10.0, 0);
  EXPECT_NEAR(Find(chirp, "Стадия 4: амплитуда")->typed, 40.0, 0);
  EXPECT_EQ(setup.lfm.channel, -1);
}

TEST(SignalPreview, CsvHasQuotedTitlesAndExactNumbers) {
  TModulationTask task;
  task.profiles = {{25.0, 0, 50.0, 0, 1}};
  task.durations = {6.0};
  const std::string csv = SeriesCsv(PreviewModulation(task, kClock));
  // 6 us is two 3 us steps, giving two points. 50 percent gives code 32768, which is printed at
  // full round-trip precision.
  EXPECT_EQ(csv,
            "\"Время, us\",\"Частота, MHz\",\"Амплитуда, %\"\n"
            "0,25,50.000762951094835\n"
            "6,25,50.000762951094835\n");
  // An empty preview leaves only the time column.
  EXPECT_EQ(SeriesCsv({}), "\"Время, us\"\n");
}

}  // namespace
}  // namespace riradevir
