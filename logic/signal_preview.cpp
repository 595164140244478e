/*
 * Turns a channel's mode task into a preview. Each parameter is passed through the same code
 * functions that set what the board makes (ProducedFrequency, ProducedAmplitude and the rest), and
 * the produced value is drawn and listed beside the typed one. Harmonic mode yields a sampled
 * voltage curve. Modulation and chirp modes yield frequency and amplitude step curves on one time
 * axis, with boundaries where each profile or stage begins. PreviewChannel picks the builder by
 * mode, and SeriesCsv writes any preview's curves as CSV.
 */
#include "logic/signal_preview.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "logic/messages.h"
#include "logic/ui_text.h"

namespace riradevir {

const TQuantityUnits& QuantityUnits(TSignalQuantity quantity) {
  // The table is indexed by the enumerator's value, so its rows must stay in TSignalQuantity's
  // order; toBase turns MHz into Hz (1e6) and µs into seconds (1e-6).
  static const TQuantityUnits kUnits[] = {
      {"frequency", "MHz", "Hz", 1e6}, {"phase", "deg", "deg", 1.0},  {"amplitude", "%", "%", 1.0},
      {"offset", "V", "V", 1.0},       {"duration", "µs", "s", 1e-6},
  };
  return kUnits[static_cast<std::size_t>(quantity)];
}

std::optional<TSignalMode> SignalModeByName(std::string_view name) {
  // Names are matched exactly, case included.
  if (name == "harmonic") return TSignalMode::kHarmonic;
  if (name == "modulation") return TSignalMode::kModulation;
  if (name == "lfm") return TSignalMode::kLfm;
  return std::nullopt;
}

namespace {

TSignalSeries Series(const char* name) {
  return {name, {}, {}};
}

void AddPoint(TSignalSeries& series, double time, double value) {
  series.time.push_back(time);
  series.value.push_back(value);
}

// "<what>", or "<Профиль|Стадия> N: <what>".
TMessageText Caption(const TMessageText& prefix, const char* what) {
  // With a prefix such as the profile caption, `what` becomes the prefix's next argument, filling
  // %2 after the number in %1.
  if (prefix.text.empty()) return {what, false, {}};
  TMessageText caption = prefix;
  caption.args.push_back({what, false, {}});
  return caption;
}

// The amplitude the board produces, or nothing while the output is off.
double OutputAmplitude(const TSignalProfile& profile, bool on) {
  // The produced amplitude is worked out either way; an output that is off draws as 0.
  const double produced = ProducedAmplitude(profile.amplitude).value;
  return on ? produced : 0.0;
}

TMessageText ProfileCaption(const TSignalProfile& profile) {
  return {UI_TEXT("ui", "Профиль %1: %2"),
          false,
          {TMessageText::Literal(std::to_string(profile.number))}};
}

void AppendNumber(std::string& out, double value) {
  std::array<char, 32> buffer{};
  // std::to_chars without a format gives the shortest text that reads back as the same double, and
  // 32 characters hold any such form.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // A quote inside is doubled, as CSV expects: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

TSignalPreview PreviewHarmonic(const THarmonicTask& task, double clockMHz) {
  const TSignalProfile& p = task.profile;
  TSignalPreview preview;
  const TProducedValue frequency = ProducedFrequency(p.frequency, clockMHz);
  const TProducedValue phase = ProducedPhase(p.phase);
  const TProducedValue amplitude = ProducedAmplitude(p.amplitude);
  const TProducedValue offset = ProducedOffset(p.offset);
  preview.values = {
      {UI_TEXT("ui", "Частота"), TSignalQuantity::kFrequency, p.frequency, frequency},
      {UI_TEXT("ui", "Начальная фаза"), TSignalQuantity::kPhase, p.phase, phase},
      {UI_TEXT("ui", "Амплитуда"), TSignalQuantity::kAmplitude, p.amplitude, amplitude},
      {UI_TEXT("ui", "Смещение"), TSignalQuantity::kOffset, p.offset, offset},
  };

  // Amplitude is a percent of the DAC's full scale, so 50 gives half of kDacFullScaleVolts.
  const double scale = amplitude.value / 100.0 * kDacFullScaleVolts;
  const double phaseRad = phase.value * std::numbers::pi / 180.0;
  // Frequency in MHz times time in µs gives cycles, so three periods at 10 MHz span 3 / 10 = 0.3
  // µs. A zero frequency has no period and shows a steady level over kSteadyOutputSpanUs, and fabs
  // keeps the span positive for a negative frequency.
  const double span =
      frequency.value == 0.0 ? kSteadyOutputSpanUs : kHarmonicPeriods / std::fabs(frequency.value);
  constexpr int kSamples = kHarmonicPeriods * kSamplesPerPeriod;
  TSignalSeries voltage = Series(kVoltageSeriesName);
  voltage.time.reserve(kSamples + 1);
  voltage.value.reserve(kSamples + 1);
  // kSamples + 1 points close the last period: 3 × 64 = 192 steps make 193 points, so t ends
  // exactly at span.
  for (int i = 0; i <= kSamples; ++i) {
    const double t = span * i / kSamples;
    AddPoint(
        voltage, t,
        offset.value + scale * std::sin(2 * std::numbers::pi * frequency.value * t + phaseRad));
  }
  preview.series.push_back(std::move(voltage));
  return preview;
}

TSignalPreview PreviewModulation(const TModulationTask& task, double clockMHz) {
  // Checked before any value is worked out; durations beyond the profile count are ignored.
  if (task.durations.size() < task.profiles.size()) {
    throw std::logic_error(kMissingDurationMessage);
  }
  TSignalPreview preview;
  TSignalSeries frequency = Series(kFrequencySeriesName);
  TSignalSeries amplitude = Series(kAmplitudeSeriesName);
  double t = 0.0;
  for (std::size_t i = 0; i < task.profiles.size(); ++i) {
    const TSignalProfile& p = task.profiles[i];
    const TProducedValue f = ProducedFrequency(p.frequency, clockMHz);
    const TProducedValue a = ProducedAmplitude(p.amplitude);
    const TProducedValue d = ProducedProfileDuration(task.durations[i]);
    const TMessageText prefix = ProfileCaption(p);
    preview.values.push_back(
        {Caption(prefix, UI_TEXT("ui", "частота")), TSignalQuantity::kFrequency, p.frequency, f});
    preview.values.push_back(
        {Caption(prefix, UI_TEXT("ui", "амплитуда")), TSignalQuantity::kAmplitude, p.amplitude, a});
    preview.values.push_back({Caption(prefix, UI_TEXT("ui", "длительность")),
                              TSignalQuantity::kDuration, task.durations[i], d});

    // Each profile adds two points, at its start and its end, with the same value, so consecutive
    // profiles meet at one time as a vertical step: durations 2 and 3 µs give points at 0, 2, 2, 5
    // and a boundary at 2.
    if (i > 0) preview.boundaries.push_back(t);
    AddPoint(frequency, t, f.value);
    AddPoint(amplitude, t, a.value);
    t += d.value;
    AddPoint(frequency, t, f.value);
    AddPoint(amplitude, t, a.value);
  }
  preview.series.push_back(std::move(frequency));
  preview.series.push_back(std::move(amplitude));
  return preview;
}

TSignalPreview PreviewLfm(const TLfmTask& task, double clockMHz) {
  TSignalPreview preview;
  std::array<TProducedValue, 4> durations;
  for (std::size_t stage = 0; stage < durations.size(); ++stage) {
    durations[stage] = ProducedStageDuration(task.stageDuration[stage], clockMHz);
  }
  const TProducedValue start1 = ProducedFrequency(task.startFreq1, clockMHz);
  // Stage 3 starts from the task's second start frequency and sweeps by the second deviation; each
  // deviation is worked out over its own sweep stage's duration.
  const TProducedValue start3 = ProducedFrequency(task.startFreq2, clockMHz);
  const TProducedValue deviation1 =
      ProducedDeviation(task.deviation1, task.stageDuration[0], clockMHz);
  const TProducedValue deviation3 =
      ProducedDeviation(task.deviation2, task.stageDuration[2], clockMHz);

  // Stage by stage: the frequency at its start and end, the amplitude it puts out.
  struct TStage {
    double from, to, amplitude;
  };
  const double end1 = start1.value + deviation1.value;
  const double end3 = start3.value + deviation3.value;
  // Stages 2 and 4 hold the frequency their sweep reached, or 0 when their zeroStep flag is set.
  // Their amplitude counts only with their signal flag on, while stages 1 and 3 always put theirs
  // out.
  const std::array<TStage, 4> stages{{
      {start1.value, end1, OutputAmplitude(task.profiles[0], true)},
      {task.zeroStep2 ? 0.0 : end1, task.zeroStep2 ? 0.0 : end1,
       OutputAmplitude(task.profiles[1], task.signalOn2 != 0)},
      {start3.value, end3, OutputAmplitude(task.profiles[2], true)},
      {task.zeroStep4 ? 0.0 : end3, task.zeroStep4 ? 0.0 : end3,
       OutputAmplitude(task.profiles[3], task.signalOn4 != 0)},
  }};

  for (std::size_t stage = 0; stage < stages.size(); ++stage) {
    const TMessageText prefix{
        UI_TEXT("ui", "Стадия %1: %2"), false, {TMessageText::Literal(std::to_string(stage + 1))}};
    // Only the sweep stages have a start frequency and a deviation to list.
    if (stage == 0 || stage == 2) {
      const bool first = stage == 0;
      preview.values.push_back(
          {Caption(prefix, UI_TEXT("ui", "начальная частота")), TSignalQuantity::kFrequency,
           first ? task.startFreq1 : task.startFreq2, first ? start1 : start3});
      preview.values.push_back(
          {Caption(prefix, UI_TEXT("ui", "девиация")), TSignalQuantity::kFrequency,
           first ? task.deviation1 : task.deviation2, first ? deviation1 : deviation3});
    }
    preview.values.push_back({Caption(prefix, UI_TEXT("ui", "длительность")),
                              TSignalQuantity::kDuration, task.stageDuration[stage],
                              durations[stage]});
    // The listed amplitude is the slot's produced value even when the stage's signal is off,
    // unlike the curve, which shows 0 then.
    preview.values.push_back({Caption(prefix, UI_TEXT("ui", "амплитуда")),
                              TSignalQuantity::kAmplitude, task.profiles[stage].amplitude,
                              ProducedAmplitude(task.profiles[stage].amplitude)});
  }

  TSignalSeries frequency = Series(kFrequencySeriesName);
  TSignalSeries amplitude = Series(kAmplitudeSeriesName);
  const int cycles = task.autoRepeat ? kRepeatedChirpCycles : 1;
  double t = 0.0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    for (std::size_t stage = 0; stage < stages.size(); ++stage) {
      // Every stage but the very first adds a boundary: one cycle of four stages gives 8 points
      // per curve and 3 boundaries, two cycles give 16 points and 7.
      if (cycle > 0 || stage > 0) preview.boundaries.push_back(t);
      AddPoint(frequency, t, stages[stage].from);
      AddPoint(amplitude, t, stages[stage].amplitude);
      t += durations[stage].value;
      AddPoint(frequency, t, stages[stage].to);
      AddPoint(amplitude, t, stages[stage].amplitude);
    }
  }
  preview.series.push_back(std::move(frequency));
  preview.series.push_back(std::move(amplitude));
  return preview;
}

TSignalPreview PreviewChannel(const TChannelSetup& setup, TSignalMode mode, int channel,
                              double clockMHz) {
  switch (mode) {
    case TSignalMode::kHarmonic:
      return PreviewHarmonic(MakeHarmonicTask(setup, channel), clockMHz);
    case TSignalMode::kModulation:
      return PreviewModulation(MakeModulationTask(setup, channel), clockMHz);
    case TSignalMode::kLfm: {
      // The chirp task is prepared from a copy, so the caller's setup stays as given whatever
      // PrepareLfmTask does with its argument.
      TChannelSetup copy = setup;
      return PreviewLfm(PrepareLfmTask(copy, channel), clockMHz);
    }
  }
  // Reached only for a value outside the three modes, which gets an empty preview.
  return {};
}

std::string SeriesCsv(const TSignalPreview& preview) {
  // The titles carry commas of their own.
  std::string out = Quoted(kTimeColumnName);
  for (const TSignalSeries& series : preview.series) out += "," + Quoted(series.name);
  out += "\n";
  // With no curves, only the title line is written.
  if (preview.series.empty()) return out;
  // Rows follow the first curve's time axis; a curve with fewer values leaves its cell empty
  // rather than reading past its end.
  const std::size_t points = preview.series.front().time.size();
  for (std::size_t i = 0; i < points; ++i) {
    AppendNumber(out, preview.series.front().time[i]);
    for (const TSignalSeries& series : preview.series) {
      out += ",";
      if (i < series.value.size()) AppendNumber(out, series.value[i]);
    }
    out += "\n";
  }
  return out;
}

}  // namespace riradevir
