// Profiles in physical units turned into register codes, profile selection, and the
// microcontroller's profile switching.

#include "logic/bit_utils.h"
#include "logic/chip_ids.h"
#include "logic/codes.h"
#include "logic/command.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/io_wrapper_log.h"
#include "logic/register.h"
#include "logic/registers_set.h"

namespace riradevir {

// A wide code is split by CodePart into parts 0, 1 and 2. They are written low, mid, then high,
// into lowId and the registers kGroupMid and kGroupHigh after it.
void TIOWrapper::WriteWideCode(int lowId, int channel, int profile, std::int64_t code) {
  Register(lowId, channel, profile)->Write(CodePart(code, 0));
  Register(lowId + kGroupMid, channel, profile)->Write(CodePart(code, 1));
  Register(lowId + kGroupHigh, channel, profile)->Write(CodePart(code, 2));
}

// The codes go to the registers of the given channel and profile; the frequency code depends on
// settings_.clockFreq at the moment of the call.
void TIOWrapper::WriteSignalParams(int channel, int profile, double frequency, double phase,
                                   double amplitude, double offset) {
  LOG_DEBUG(" - Пишем параметры сигнала");
  LOG_DEBUG("   * канал ", channel);
  LOG_DEBUG("   * профиль ", profile);
  LOG_DEBUG("   * частота ", frequency, " Гц");
  // Every code is computed before the first write, so a value that has no code sends
  // nothing at all.
  const std::int64_t frequencyCode = CalcKodF(frequency, settings_.clockFreq);
  const std::uint16_t phaseCode = CalcKodPhi(phase);
  const std::uint16_t amplitudeCode = CalcKodAr(amplitude);
  const std::uint16_t offsetCode = CalcKodO(offset);

  // The write order is frequency, then phase, amplitude and offset.
  WriteWideCode(reg::dPh_LOW, channel, profile, frequencyCode);
  LOG_DEBUG("   * фаза ", phase, " градусов");
  Register(reg::Ph, channel, profile)->Write(phaseCode);
  LOG_DEBUG("   * амплитуда ", amplitude, " %");
  Register(reg::Mul, channel, profile)->Write(amplitudeCode);
  LOG_DEBUG("   * смещение ", offset, " В");
  Register(reg::Offset, channel, profile)->Write(offsetCode);
}

void TIOWrapper::SelectProfile(int channel, int profile) {
  LOG_DEBUG("Пишем в SEL_REG");
  // Channel 0 uses Pr_1; any other channel uses Pr_2.
  const int field = channel == 0 ? fld::Pr_1 : fld::Pr_2;
  WriteField(reg::SEL_REG, kCommonChannel, field, static_cast<std::uint32_t>(profile));
}

void TIOWrapper::SetProfileDuration(int profile, double duration) {
  LogAndRethrow([&] {
    // Unlike the settings setters, there is no stored fallback: a disconnected board is refused
    // here.
    RequireConnected();
    const std::uint32_t steps = CalcProfileDurationSteps(duration);
    // Only the low 8 bits of the profile are sent, e.g. profile 300 becomes 44.
    layer_->Write(MakeLongValueCommand(static_cast<std::uint8_t>(profile & 0xFF), steps));
  });
}

void TIOWrapper::RunModulation(int channel, bool start) {
  LogAndRethrow([&] {
    RequireConnected();
    // Sent with Write, so no reply from the board is read.
    layer_->Write(MakeRunCommand(channel, start));
  });
}

}  // namespace riradevir
