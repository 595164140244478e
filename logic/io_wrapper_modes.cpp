// The sequences that start and stop the harmonic, modulation and chirp (LFM) modes.

#include "logic/bit_utils.h"
#include "logic/chip_ids.h"
#include "logic/codes.h"
#include "logic/io_wrapper.h"
#include "logic/io_wrapper_log.h"
#include "logic/mode_checks.h"
#include "logic/register.h"
#include "logic/registers_set.h"

namespace riradevir {
namespace {

// Written to CLR as one whole word, so these four bits are set together and every other bit is
// written as zero.
constexpr std::uint16_t kClearAccumulators = 0x000F;  // Clr_ph1, Clr_ph2, Clr_fq1, Clr_fq2

}  // namespace

void TIOWrapper::StartHarmonic(const THarmonicTask& task) {
  const auto& p = task.profile;
  LOG_INFO("Претворяем режим гармонических колебаний");
  // Every start checks the whole task first: a refused value leaves the board as it was.
  CheckHarmonicTask(task, settings_.clockFreq);
  WriteSignalParams(task.channel, p.number, p.frequency, p.phase, p.amplitude, p.offset);
  LOG_INFO(" - Запуск");
  SelectProfile(task.channel, p.number);
  LOG_INFO(" - Установка аккумуляторов частоты и очистка аккумуляторов фазы");
  // Comes after the profile is selected; a single write clears both phase accumulators and sets
  // both frequency accumulators.
  Register(reg::CLR, kCommonChannel, kNoProfile)->Write(kClearAccumulators);
}

void TIOWrapper::StartModulation(const TModulationTask& task) {
  LOG_INFO("Претворяем режим модуляции");
  CheckModulationTask(task, settings_.clockFreq);
  // Each profile takes the duration at the same index, so durations must hold at least as many
  // entries as profiles.
  for (std::size_t i = 0; i < task.profiles.size(); ++i) {
    const auto& p = task.profiles[i];
    WriteSignalParams(task.channel, p.number, p.frequency, p.phase, p.amplitude, p.offset);
    const double duration = task.durations[i];
    LOG_INFO("длительность ", duration, " мс");
    SetProfileDuration(p.number, duration);
  }
  LOG_INFO("- Запуск");
  // SEL inputs are enabled before the modulation run starts.
  WriteField(reg::SYNC, kCommonChannel, fld::SEL_IE, 1);
  RunModulation(task.channel, true);
}

void TIOWrapper::StopModulation(int channel) {
  LOG_INFO("Остановка модуляции");
  RunModulation(channel, false);
  // Stopping reverses the start: the run is stopped first, then the SEL input enable is cleared.
  WriteField(reg::SYNC, kCommonChannel, fld::SEL_IE, 0);
  Register(reg::SYNC, kCommonChannel, kNoProfile)->Read(false);
}

void TIOWrapper::StartLfm(const TLfmTask& task) {
  const int ch = task.channel;
  const double clock = settings_.clockFreq;
  LOG_INFO("Претворяем режим ЛЧМ");
  CheckLfmTask(task, clock);

  // Stage durations 0 to 3 become the codes for the four LS_TPH register pairs written below.
  std::int64_t stageCodes[4];
  for (int stage = 0; stage < 4; ++stage)
    stageCodes[stage] = CalcKodT(task.stageDuration[stage], clock);
  const std::int64_t f1 = CalcKodF(task.startFreq1, clock);
  const std::int64_t f2 = CalcKodF(task.startFreq2, clock);
  // The first frequency step is derived from the first stage's duration and the second from the
  // third stage's.
  const std::int64_t df1 =
      CalcKodF(ChirpStepFrequency(task.deviation1, task.stageDuration[0], clock), clock);
  const std::int64_t df2 =
      CalcKodF(ChirpStepFrequency(task.deviation2, task.stageDuration[2], clock), clock);

  static const char* const kStageMessages[4] = {
      LOG_TEXT(" - Длительность 1 стадии"), LOG_TEXT(" - Длительность 2 стадии"),
      LOG_TEXT(" - Длительность 3 стадии"), LOG_TEXT(" - Длительность 4 стадии")};
  static const int kStageRegisters[4] = {reg::LS_TPH1_LOW, reg::LS_TPH2_LOW, reg::LS_TPH3_LOW,
                                         reg::LS_TPH4_LOW};
  for (int stage = 0; stage < 4; ++stage) {
    LOG_INFO(kStageMessages[stage]);
    WriteWideCode(kStageRegisters[stage], ch, kNoProfile, stageCodes[stage]);
  }

  // Shorthand for writing one field of this channel's LS_CTR register.
  auto lsCtr = [&](int field, std::uint32_t value) { WriteField(reg::LS_CTR, ch, field, value); };
  LOG_INFO(" - Преобразование фаза/амплитуда");
  lsCtr(fld::PA_bypass, task.paBypass);
  LOG_INFO(" - Сброс фазы/частоты");
  lsCtr(fld::ph_reset_1, task.phaseReset1);
  lsCtr(fld::ph_reset_3, task.phaseReset3);
  // The frequency resets for stages 1 and 3 are always set, unlike the phase resets, which come
  // from the task.
  lsCtr(fld::frq_reset_1, 1);
  lsCtr(fld::frq_reset_3, 1);
  LOG_INFO(" - Нулевое приращение фазы");
  lsCtr(fld::s2_f0, task.zeroStep2);
  lsCtr(fld::s4_f0, task.zeroStep4);
  LOG_INFO(" - Включение сигнала");
  lsCtr(fld::s2_on, task.signalOn2);
  lsCtr(fld::s4_on, task.signalOn4);
  LOG_INFO(" - Включение коррекции (тестовое)");
  lsCtr(fld::corr_enable, task.correctionOn);
  lsCtr(fld::corr_fscale, task.correctionScale);
  // The minimum correction frequency is cast to 16 bits and written as the whole register value.
  Register(reg::LS_CRFMIN, ch, kNoProfile)
      ->Write(static_cast<std::uint16_t>(task.correctionMinFreq));
  LOG_INFO(" - Циклическое повторение");
  lsCtr(fld::autoRepeat, task.autoRepeat);

  LOG_INFO(" - Установка частоты");
  WriteWideCode(reg::LS_F1_LOW, ch, kNoProfile, f1);
  WriteWideCode(reg::LS_F2_LOW, ch, kNoProfile, f2);
  LOG_INFO(" - Установка приращения частоты");
  WriteWideCode(reg::LS_dF1_LOW, ch, kNoProfile, df1);
  WriteWideCode(reg::LS_dF2_LOW, ch, kNoProfile, df2);

  // Profile parameters follow the chirp settings; unlike modulation mode, no profile durations are
  // written.
  for (const auto& p : task.profiles)
    WriteSignalParams(ch, p.number, p.frequency, p.phase, p.amplitude, p.offset);

  LOG_INFO(" - Выходы SEL");
  // 0 clears both SEL input and output enables, 1 sets only the input enable and 2 only the output
  // enable, leaving the other bit as it was. Any other value changes neither.
  switch (task.selOutputs) {
    case 0:
      WriteField(reg::SYNC, kCommonChannel, fld::SEL_IE, 0);
      WriteField(reg::SYNC, kCommonChannel, fld::SEL_OE, 0);
      break;
    case 1:
      WriteField(reg::SYNC, kCommonChannel, fld::SEL_IE, 1);
      break;
    case 2:
      WriteField(reg::SYNC, kCommonChannel, fld::SEL_OE, 1);
      break;
    default:
      break;
  }
  LOG_INFO(" - Включение режима ЛЧМ");
  lsCtr(fld::LS_on, 1);
  LOG_INFO(" - Запуск");
  // LS_on is set first, then the channel's start bit in the common CLR register: channel 0 uses
  // LS1_start and any other channel LS2_start.
  WriteField(reg::CLR, kCommonChannel, ch == 0 ? fld::LS1_start : fld::LS2_start, 1);
}

void TIOWrapper::StopLfm(int channel) {
  LOG_INFO("Остановка ЛЧМ");
  // The stop bit is written first; LS_on and autoRepeat are then cleared, and every other LS_CTR
  // field keeps its value.
  WriteField(reg::CLR, kCommonChannel, channel == 0 ? fld::LS1_stop : fld::LS2_stop, 1);
  WriteField(reg::LS_CTR, channel, fld::LS_on, 0);
  LOG_INFO(" - Циклическое повторение");
  WriteField(reg::LS_CTR, channel, fld::autoRepeat, 0);
}

}  // namespace riradevir
