// Board settings: read from and sent to the board while connected, kept in the record
// (and applied at the next connection) while not.
#include <stdexcept>

#include "logic/bit_utils.h"
#include "logic/chip_ids.h"
#include "logic/command.h"
#include "logic/errors.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/io_wrapper_log.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "logic/ui_text.h"

namespace riradevir {
namespace {

// Logged by each getter that answers from settings_ because no board is connected.
constexpr char kStoredValueWarning[] = LOG_TEXT("Устройство отключено, берем сохраненное значение");
// Logged by each setter that only records its value in settings_ while disconnected.
constexpr char kAppliedLaterWarning[] =
    LOG_TEXT("Устройство отключено, значение будет применено при следующем подключении");
constexpr char kSuccess[] = LOG_TEXT("Успех!");

constexpr char kDdsSwitchToExt[] = UI_TEXT(
    "ui",
    "Ошибка при установке метода управления ЦВС.\nПереведите переключатель XS2 в положение EXT.");
constexpr char kDdsSwitchToMc[] = UI_TEXT(
    "ui",
    "Ошибка при установке метода управления ЦВС.\nПереведите переключатель XS2 в положение MC.");
constexpr char kModulationSwitchToExt[] =
    UI_TEXT("ui",
            "Ошибка при установке метода управления модуляцией.\nПереведите переключатель XS3 в "
            "положение EXT.");
constexpr char kModulationSwitchToMc[] =
    UI_TEXT("ui",
            "Ошибка при установке метода управления модуляцией.\nПереведите переключатель XS3 в "
            "положение MC.");
constexpr char kSignalsSwitchToMc[] = UI_TEXT(
    "ui",
    "Ошибка при установке управляющих сигналов.\nПереведите движковые переключатели XS2 и XS3 "
    "в положение MC.");

// A set command's reply names the slide switch that forbids the setting; `onMc` may be
// null where that reply means success.
void CheckBoardStatus(std::uint8_t status, const char* onExt, const char* onMc) {
  // Any other status, including the MC status when `onMc` is null, counts as success.
  if (status == kBoardStatusSwitchToExt) throw TSwitchPositionError(onExt);
  if (status == kBoardStatusSwitchToMc && onMc) throw TSwitchPositionError(onMc);
  LOG_INFO(kSuccess);
}

// Channel 0 selects the DAC1 field; any other channel, not only 1, selects the DAC2 field.
int DacField(int channel) {
  return channel == 0 ? fld::DAC1_on : fld::DAC2_on;
}
// Any channel but 0 maps to slot 1, so for example channel 5 reads and writes DAC2's stored value.
std::size_t DacIndex(int channel) {
  return channel == 0 ? 0 : 1;
}

}  // namespace

// The clock frequency is only kept in settings_ and is never asked of the board; WriteSignalParams
// uses it to compute frequency codes.
double TIOWrapper::GetClockFreq() const {
  return settings_.clockFreq;
}
void TIOWrapper::SetClockFreq(double frequency) {
  settings_.clockFreq = frequency;
}

// Connected, the board's answer also overwrites the stored copy, so a later disconnected read
// returns the last value the board gave.
int TIOWrapper::GetDdsControl() {
  return LogAndRethrow([&] {
    if (!IsConnected()) {
      LOG_WARN(kStoredValueWarning);
      return settings_.ddsControl;
    }
    return settings_.ddsControl = Exchange(MakeGetDdsControlCommand());
  });
}

// Connected, settings_ is not updated here; only the board's reply is checked, and the stored copy
// changes at the next GetDdsControl.
void TIOWrapper::SetDdsControl(int value) {
  LogAndRethrow([&] {
    LOG_INFO("Устанавливаем метод управления ЦВС");
    if (!IsConnected()) {
      LOG_WARN(kAppliedLaterWarning);
      settings_.ddsControl = value;
      return;
    }
    CheckBoardStatus(Exchange(MakeSetDdsControlCommand(value)), kDdsSwitchToExt, kDdsSwitchToMc);
  });
}

int TIOWrapper::GetModulationControl() {
  return LogAndRethrow([&] {
    if (!IsConnected()) {
      LOG_WARN(kStoredValueWarning);
      return settings_.modulationControl;
    }
    return settings_.modulationControl = Exchange(MakeGetModulationControlCommand());
  });
}

void TIOWrapper::SetModulationControl(int value) {
  LogAndRethrow([&] {
    LOG_INFO("Устанавливаем метод управления модуляцией");
    if (!IsConnected()) {
      LOG_WARN(kAppliedLaterWarning);
      settings_.modulationControl = value;
      return;
    }
    // SEL_IE is written before the command is sent: value 1 writes 1, and any other value, e.g. 2,
    // writes 0.
    WriteField(reg::SYNC, kCommonChannel, fld::SEL_IE, value == 1 ? 1 : 0);
    CheckBoardStatus(Exchange(MakeSetModulationControlCommand(value)), kModulationSwitchToExt,
                     kModulationSwitchToMc);
  });
}

int TIOWrapper::GetTransferMethod() {
  return LogAndRethrow([&] {
    if (!IsConnected()) {
      LOG_WARN(kStoredValueWarning);
      return settings_.transferMethod;
    }
    return settings_.transferMethod = Exchange(MakeGetTransferMethodCommand());
  });
}

void TIOWrapper::SetTransferMethod(int value) {
  LogAndRethrow([&] {
    LOG_INFO("Устанавливаем метод передачи данных");
    if (!IsConnected()) {
      LOG_WARN(kAppliedLaterWarning);
      settings_.transferMethod = value;
      return;
    }
    // Write rather than Exchange: no reply is read, so there is no switch-position check for this
    // setting.
    layer_->Write(MakeSetTransferMethodCommand(value));  // not answered
  });
}

int TIOWrapper::GetControlSignals() {
  return LogAndRethrow([&] {
    if (!IsConnected()) {
      LOG_WARN(kStoredValueWarning);
      return settings_.controlSignals;
    }
    return settings_.controlSignals = Exchange(MakeGetControlSignalsCommand());
  });
}

void TIOWrapper::SetControlSignals(int value) {
  LogAndRethrow([&] {
    LOG_INFO("Устанавливаем контрольные сигналы");
    LOG_INFO("Установка управляющих сигналов");
    if (!IsConnected()) {
      LOG_WARN(kAppliedLaterWarning);
      settings_.controlSignals = value;
      return;
    }
    // Only the reply kBoardStatusSwitchToExt raises an error here, with this message, because
    // `onMc` is null.
    CheckBoardStatus(Exchange(MakeSetControlSignalsCommand(value)), kSignalsSwitchToMc, nullptr);
  });
}

int TIOWrapper::GetDacEnabled(int channel) {
  return LogAndRethrow([&] {
    // A reference into settings_, so the assignment in the connected path also refreshes the
    // stored copy.
    auto& stored = settings_.dacEnabled[DacIndex(channel)];
    if (!IsConnected()) {
      LOG_WARN(kStoredValueWarning);
      return stored;
    }
    // Reads the channel's DAC field of the common CTR register without a profile, then turns its
    // bits into an unsigned number.
    const auto bits =
        Register(reg::CTR, kCommonChannel, kNoProfile)->GetField(DacField(channel))->Read();
    return stored = static_cast<std::int32_t>(BitsToUnsigned(bits));
  });
}

void TIOWrapper::SetDacEnabled(int channel, int value) {
  LogAndRethrow([&] {
    LOG_INFO("Установка ЦАП канала ", channel + 1, " -> ", value);
    if (!IsConnected()) {
      LOG_WARN(kAppliedLaterWarning);
      settings_.dacEnabled[DacIndex(channel)] = value;
      return;
    }
    WriteField(reg::CTR, kCommonChannel, DacField(channel), static_cast<std::uint32_t>(value));
  });
}

void TIOWrapper::SetSetting(const TBoardSettingField& field, double value) {
  // On/off fields become 1 for any nonzero value, e.g. 0.5 gives 1. Other fields are truncated
  // toward zero, e.g. 2.9 gives 2, and ClockFreq keeps the raw double.
  const int number =
      field.kind == TSettingKind::OnOff ? (value != 0 ? 1 : 0) : static_cast<int>(value);
  // There is no default case, so an id outside the listed ones sets nothing.
  switch (field.id) {
    case TBoardSettingId::DdsControl:
      return SetDdsControl(number);
    case TBoardSettingId::ModulationControl:
      return SetModulationControl(number);
    case TBoardSettingId::TransferMethod:
      return SetTransferMethod(number);
    case TBoardSettingId::ControlSignals:
      return SetControlSignals(number);
    case TBoardSettingId::ClockFreq:
      return SetClockFreq(value);
    case TBoardSettingId::Dac1:
      return SetDacEnabled(0, number);
    case TBoardSettingId::Dac2:
      return SetDacEnabled(1, number);
  }
}

double TIOWrapper::GetSetting(const TBoardSettingField& field) {
  switch (field.id) {
    case TBoardSettingId::DdsControl:
      return GetDdsControl();
    case TBoardSettingId::ModulationControl:
      return GetModulationControl();
    case TBoardSettingId::TransferMethod:
      return GetTransferMethod();
    case TBoardSettingId::ControlSignals:
      return GetControlSignals();
    case TBoardSettingId::ClockFreq:
      return GetClockFreq();
    case TBoardSettingId::Dac1:
      return GetDacEnabled(0);
    case TBoardSettingId::Dac2:
      return GetDacEnabled(1);
  }
  // Reached only for an id that no case lists.
  return 0;
}

// Connected, each getter except the clock asks the board and refreshes settings_ as it goes;
// disconnected, every field comes from the stored copy.
TBoardSettings TIOWrapper::GetSettings() {
  TBoardSettings result;
  result.ddsControl = GetDdsControl();
  result.modulationControl = GetModulationControl();
  result.transferMethod = GetTransferMethod();
  result.clockFreq = GetClockFreq();
  result.controlSignals = GetControlSignals();
  result.dacEnabled[0] = GetDacEnabled(0);
  result.dacEnabled[1] = GetDacEnabled(1);
  return result;
}

// Applied in this fixed order. If any setter throws, the final assignment is not reached and
// settings_ keeps its earlier values.
void TIOWrapper::ApplySettings(const TBoardSettings& settings) {
  SetDdsControl(settings.ddsControl);
  SetModulationControl(settings.modulationControl);
  SetTransferMethod(settings.transferMethod);
  SetControlSignals(settings.controlSignals);
  SetDacEnabled(0, settings.dacEnabled[0]);
  SetDacEnabled(1, settings.dacEnabled[1]);
  // Stores every field, clockFreq included, which has no setter call above; this also records
  // values that the connected setters leave out of settings_.
  settings_ = settings;
}

}  // namespace riradevir
