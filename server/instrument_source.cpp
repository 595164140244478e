// The source and output subsystems: each channel's tone (the harmonic mode) and its start.
#include <cmath>

#include "logic/io_wrapper.h"
#include "logic/mode_checks.h"
#include "logic/mode_start.h"
#include "logic/value_rules.h"
#include "server/instrument.h"
#include "server/scpi_format.h"

namespace riradevir::scpi {
namespace {

const TChannelSetup kDefaults{};

const TParameter& Single(const TCallContext& call) {
  return OnlyParameter(call.unit.parameters);
}

// The largest value a rule takes, for MAXimum: its stated maximum, or where the maximum is
// excluded (half the clock) the largest value below it that the rule still takes, found by
// halving the interval down to the double next to the boundary.
double Largest(const TValueRule& rule) {
  if (rule.Accepts(rule.max)) return rule.max;
  double taken = rule.min;
  double refused = rule.max;
  for (int step = 0; step < 200 && std::nextafter(taken, refused) < refused; ++step) {
    const double middle = taken + (refused - taken) / 2;
    (rule.Accepts(middle) ? taken : refused) = middle;
  }
  return taken;
}

// MINimum and MAXimum where `bounds` says them, DEFault, or a number read by `read`.
double ValueOrLimit(const TParameter& given, const TValueRule* bounds, double byDefault,
                    const std::function<double(const TParameter&)>& read) {
  const auto limit = Limit(given);
  if (!limit) return read(given);
  if (*limit == "DEF") return byDefault;
  if (bounds == nullptr) throw TScpiError(kIllegalParameterValue, "any angle: DEF only");
  return *limit == "MIN" ? bounds->min : Largest(*bounds);
}

}  // namespace

double TInstrument::ClockMHz() {
  return wrapper_.GetClockFreq();
}

TChannelSetup& TInstrument::SetupOf(const TCallContext& call) {
  return setups_[call.channel - 1];
}

TSignalProfile& TInstrument::HarmonicProfile(const TCallContext& call) {
  TChannelSetup& setup = SetupOf(call);
  return setup.profiles[static_cast<std::size_t>(setup.harmonicProfile)];
}

void TInstrument::ChangeChannel(const TCallContext& call, TSignalMode mode,
                                const std::function<void(TChannelSetup&)>& change) {
  TChannelSetup setup = SetupOf(call);
  change(setup);
  const int channel = static_cast<int>(call.channel) - 1;
  if (outputOn_[channel] && modes_[channel] == mode) {
    OnBoard([&] { StartChannelMode(wrapper_, mode, setup, channel); });
  } else {
    CheckChannelStart(mode, setup, channel, ClockMHz());
  }
  SetupOf(call) = setup;
}

void TInstrument::ChangeHarmonic(const TCallContext& call,
                                 const std::function<void(TSignalProfile&)>& change) {
  ChangeChannel(call, TSignalMode::kHarmonic, [&](TChannelSetup& setup) {
    change(setup.profiles[static_cast<std::size_t>(setup.harmonicProfile)]);
  });
}

std::vector<TActualValue> TInstrument::ProducedValues(const TCallContext& call, TSignalMode mode) {
  const int channel = static_cast<int>(call.channel) - 1;
  return PreviewChannel(SetupOf(call), mode, channel, ClockMHz()).values;
}

double TInstrument::Produced(const TCallContext& call, int quantity) {
  const int channel = static_cast<int>(call.channel) - 1;
  const TSignalPreview preview =
      PreviewChannel(SetupOf(call), TSignalMode::kHarmonic, channel, ClockMHz());
  for (const TActualValue& value : preview.values)
    if (static_cast<int>(value.quantity) == quantity)
      return InBaseUnits(value.quantity, value.actual.value);
  throw TScpiError(kSystemError, "no such produced value");
}

void TInstrument::SetFrequency(TCallContext& call) {
  const TValueRule rule = FrequencyRule(ClockMHz());
  const double mhz =
      ValueOrLimit(Single(call), &rule, kDefaults.profiles[0].frequency,
                   [](const TParameter& given) { return NumberIn(given, {"HZ"}) / 1e6; });
  ChangeHarmonic(call, [&](TSignalProfile& profile) { profile.frequency = mhz; });
}

void TInstrument::Frequency(TCallContext& call) {
  call.response = FormatNumber(Produced(call, static_cast<int>(TSignalQuantity::kFrequency)));
}

void TInstrument::SetPhase(TCallContext& call) {
  const double degrees = ValueOrLimit(Single(call), nullptr, kDefaults.profiles[0].phase, Degrees);
  ChangeHarmonic(call, [&](TSignalProfile& profile) { profile.phase = degrees; });
}

void TInstrument::Phase(TCallContext& call) {
  call.response = FormatNumber(Produced(call, static_cast<int>(TSignalQuantity::kPhase)));
}

void TInstrument::SetAmplitude(TCallContext& call) {
  const TValueRule rule = AmplitudeRule();
  const double percent =
      ValueOrLimit(Single(call), &rule, kDefaults.profiles[0].amplitude, PercentOfFullScale);
  ChangeHarmonic(call, [&](TSignalProfile& profile) { profile.amplitude = percent; });
}

void TInstrument::Amplitude(TCallContext& call) {
  call.response = FormatNumber(Produced(call, static_cast<int>(TSignalQuantity::kAmplitude)));
}

void TInstrument::SetOffset(TCallContext& call) {
  const TValueRule rule = OffsetRule();
  const double volts = ValueOrLimit(Single(call), &rule, kDefaults.profiles[0].offset,
                                    [](const TParameter& given) { return NumberIn(given, {"V"}); });
  ChangeHarmonic(call, [&](TSignalProfile& profile) { profile.offset = volts; });
}

void TInstrument::Offset(TCallContext& call) {
  call.response = FormatNumber(Produced(call, static_cast<int>(TSignalQuantity::kOffset)));
}

void TInstrument::SetProfile(TCallContext& call) {
  const auto profile = static_cast<std::int32_t>(Whole(Single(call), kProfileCount - 1));
  ChangeChannel(call, TSignalMode::kHarmonic,
                [&](TChannelSetup& setup) { setup.harmonicProfile = profile; });
}

void TInstrument::Profile(TCallContext& call) {
  call.response = std::to_string(SetupOf(call).harmonicProfile);
}

// CW (or FIXed) is the tone, LIST the profile list (the modulation), SWEep the four-stage chirp.
// Changed while the output is on, the new mode takes over at once.
void TInstrument::SetFrequencyMode(TCallContext& call) {
  constexpr TSignalMode kModes[] = {TSignalMode::kHarmonic, TSignalMode::kHarmonic,
                                    TSignalMode::kModulation, TSignalMode::kLfm};
  const TSignalMode mode = kModes[Choice(Single(call), {"CW", "FIXed", "LIST", "SWEep"})];
  const int channel = static_cast<int>(call.channel) - 1;
  if (outputOn_[channel] && modes_[channel] != mode) {
    CheckChannelStart(mode, SetupOf(call), channel, ClockMHz());
    OnBoard([&] {
      StopChannelModes(wrapper_, "all", channel);
      StartChannelMode(wrapper_, mode, SetupOf(call), channel);
    });
  }
  modes_[channel] = mode;
}

void TInstrument::FrequencyMode(TCallContext& call) {
  const TSignalMode mode = modes_[call.channel - 1];
  call.response = mode == TSignalMode::kHarmonic     ? "CW"
                  : mode == TSignalMode::kModulation ? "LIST"
                                                     : "SWE";
}

// The output is the channel's DAC: ON starts the channel's mode (FREQuency:MODE) and turns its
// DAC on, OFF
// stops what runs and turns the DAC off, so that the channel is silent as a generator's
// output is.
void TInstrument::SetOutput(TCallContext& call) {
  const bool on = Boolean(Single(call));
  const int channel = static_cast<int>(call.channel) - 1;
  OnBoard([&] {
    if (on) {
      StartChannelMode(wrapper_, modes_[channel], SetupOf(call), channel);
      wrapper_.SetDacEnabled(channel, 1);
    } else {
      StopChannelModes(wrapper_, "all", channel);
      wrapper_.SetDacEnabled(channel, 0);
    }
  });
  outputOn_[channel] = on;
}

void TInstrument::Output(TCallContext& call) {
  call.response = outputOn_[call.channel - 1] ? "1" : "0";
}

}  // namespace riradevir::scpi
