#pragma once
// What a channel will put out, worked out from the codes the wrapper would send for a mode
// (the same code functions, the clock frequency of the settings), not from the typed values:
// curves over time for the signal view and the typed and produced value of every parameter.
// Nothing here talks to the board.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/channel_setup.h"
#include "logic/codes.h"
#include "logic/message.h"
#include "logic/mode_tasks.h"
#include "logic/ui_text.h"

namespace riradevir {

// In the order of the modes pane's combo box.
enum class TSignalMode { kHarmonic, kModulation, kLfm };
// "harmonic", "modulation" or "lfm", as the scripting faces name the modes; none for another.
std::optional<TSignalMode> SignalModeByName(std::string_view name);
// The mode as the window names it: "Гармонические колебания", "Модуляция", "ЛЧМ".
inline constexpr std::array<const char*, 3> kSignalModeCaptions{
    UI_TEXT("ui", "Гармонические колебания"), UI_TEXT("ui", "Модуляция"), UI_TEXT("ui", "ЛЧМ")};
inline const char* SignalModeCaption(TSignalMode mode) {
  return kSignalModeCaptions[static_cast<std::size_t>(mode)];
}

// One curve; every curve of a preview shares the time axis of the first.
struct TSignalSeries {
  std::string name;          // "Частота, MHz"
  std::vector<double> time;  // microseconds
  std::vector<double> value;
};

enum class TSignalQuantity { kFrequency, kPhase, kAmplitude, kOffset, kDuration };

// How every face names a quantity and writes its values: the logic keeps frequencies in MHz
// and durations in microseconds; scripts get base units.
struct TQuantityUnits {
  const char* name;      // "frequency": the key scripts see
  const char* unit;      // "MHz", "deg", "%", "V", "µs": the unit the logic keeps the value in
  const char* baseUnit;  // "Hz", "deg", "%", "V", "s"
  double toBase;         // base units per unit
};
const TQuantityUnits& QuantityUnits(TSignalQuantity quantity);
inline double InBaseUnits(TSignalQuantity quantity, double value) {
  return value * QuantityUnits(quantity).toBase;
}

// A parameter as typed and as the board makes it from its code.
struct TActualValue {
  TMessageText caption;  // "Частота", "Стадия 2: длительность"
  TSignalQuantity quantity = TSignalQuantity::kFrequency;
  double typed = 0.0;
  TProducedValue actual;

  double Difference() const { return actual.value - typed; }
};

struct TSignalPreview {
  // The voltage of a harmonic output; frequency then amplitude over time for the others.
  std::vector<TSignalSeries> series;
  std::vector<TActualValue> values;
  // Where a modulation profile or a chirp stage begins, from the second one on (microseconds).
  std::vector<double> boundaries;
};

// Curve names, also the CSV column titles.
inline constexpr char kVoltageSeriesName[] = UI_TEXT("ui", "Напряжение, V");
inline constexpr char kFrequencySeriesName[] = UI_TEXT("ui", "Частота, MHz");
inline constexpr char kAmplitudeSeriesName[] = UI_TEXT("ui", "Амплитуда, %");
inline constexpr char kTimeColumnName[] = UI_TEXT("ui", "Время, us");

// How much of each mode is drawn.
inline constexpr int kHarmonicPeriods = 3;
inline constexpr int kSamplesPerPeriod = 64;
inline constexpr double kSteadyOutputSpanUs = 1.0;  // a frequency code of 0: a steady level
inline constexpr int kRepeatedChirpCycles = 2;

// Each throws as the wrapper's start of the mode would before its first write: a value
// without a code (kNotFiniteCodeMessage), a duration out of range, a missing duration.
//
// Harmonic: kHarmonicPeriods periods of offset + amplitude x sin(2 pi f t + phase), in
// volts of the DAC's full scale.
TSignalPreview PreviewHarmonic(const THarmonicTask& task, double clockMHz);
// Modulation: one cycle of the profile list, each profile for the duration the
// microcontroller counts, as steps of frequency and amplitude.
TSignalPreview PreviewModulation(const TModulationTask& task, double clockMHz);
// Chirp: stages 1 and 3 sweep from their start frequency by the stage's steps; stages 2
// and 4 hold the frequency reached, or 0 with a zero phase increment, and put out the
// slot's amplitude only with their signal flag on. Two cycles when it repeats.
TSignalPreview PreviewLfm(const TLfmTask& task, double clockMHz);

// The preview of `mode` with the task the channel pane would start it with.
TSignalPreview PreviewChannel(const TChannelSetup& setup, TSignalMode mode, int channel,
                              double clockMHz);

// The curves as comma-separated text: a line of quoted titles, then one line per point,
// numbers in their shortest exact form with a decimal point.
std::string SeriesCsv(const TSignalPreview& preview);

}  // namespace riradevir
