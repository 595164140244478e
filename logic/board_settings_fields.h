#pragma once
// The one list of the board settings as the user sees them: the options pane's rows, their
// keys in the settings file (also the command-line names) and the order of the options block
// of a configuration file all come from here.

#include <array>
#include <cstdint>
#include <string_view>

#include "logic/board_settings.h"
#include "logic/io_wrapper.h"

namespace riradevir {

enum class TSettingKind { Frequency, Choice, OnOff };

struct TBoardSettingField {
  const char* caption;  // row caption
  const char* key;      // settings-file key
  TSettingKind kind;
  const char* text0;  // text of value 0 (a choice) or of "off"
  const char* text1;  // text of value 1 (a choice) or of "on"
  // The bound field: `frequency` for the clock, `integer` for every other setting.
  double& (*frequency)(TBoardSettings&);
  std::int32_t& (*integer)(TBoardSettings&);
  // Hands a new value to the board wrapper (which keeps it while disconnected).
  void (*send)(TIOWrapper&, double);
};

// The section of the settings file that keeps them.
inline constexpr std::string_view kBoardSettingsSection = "GeneralOptions";

// In row order.
inline constexpr std::array<TBoardSettingField, 7> kBoardSettingFields{{
    {"Управление ЦВС", "synthetik_control", TSettingKind::Choice, "Микроконтроллер",
     "Внешние входы", nullptr, [](TBoardSettings& s) -> std::int32_t& { return s.ddsControl; },
     [](TIOWrapper& w, double v) { w.SetDdsControl(static_cast<int>(v)); }},
    {"Управление модуляцией", "modulation_control", TSettingKind::Choice, "Микроконтроллер",
     "Внешние входы", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.modulationControl; },
     [](TIOWrapper& w, double v) { w.SetModulationControl(static_cast<int>(v)); }},
    {"Метод записи", "transfer_method", TSettingKind::Choice, "Параллельный интерфейс",
     "Интерфейс SPI", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.transferMethod; },
     [](TIOWrapper& w, double v) { w.SetTransferMethod(static_cast<int>(v)); }},
    {"Управляющие сигналы", "control_signals", TSettingKind::Choice, "Выключено",
     "Внешние выходы", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.controlSignals; },
     [](TIOWrapper& w, double v) { w.SetControlSignals(static_cast<int>(v)); }},
    {"Тактовая частота, MHz", "clock_freq", TSettingKind::Frequency, nullptr, nullptr,
     [](TBoardSettings& s) -> double& { return s.clockFreq; }, nullptr,
     [](TIOWrapper& w, double v) { w.SetClockFreq(v); }},
    {"ЦАП 1-го канала", "adc1", TSettingKind::OnOff, "Отключен", "Включен", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.dacEnabled[0]; },
     [](TIOWrapper& w, double v) { w.SetDacEnabled(0, v != 0 ? 1 : 0); }},
    {"ЦАП 2-го канала", "adc2", TSettingKind::OnOff, "Отключен", "Включен", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.dacEnabled[1]; },
     [](TIOWrapper& w, double v) { w.SetDacEnabled(1, v != 0 ? 1 : 0); }},
}};

// The configuration file and the settings file keep the clock first, then the choices, then
// the on-off settings, each group in row order.
inline constexpr std::array<TSettingKind, 3> kOptionsBlockKindOrder{
    TSettingKind::Frequency, TSettingKind::Choice, TSettingKind::OnOff};

constexpr std::array<TBoardSettingField, kBoardSettingFields.size()> MakeStoreOrder() {
  std::array<TBoardSettingField, kBoardSettingFields.size()> ordered{};
  std::size_t next = 0;
  for (const TSettingKind kind : kOptionsBlockKindOrder)
    for (const TBoardSettingField& field : kBoardSettingFields)
      if (field.kind == kind) ordered[next++] = field;
  return ordered;
}
inline constexpr auto kBoardSettingsInStoreOrder = MakeStoreOrder();

// nullptr for a name that is no key.
const TBoardSettingField* FindBoardSettingField(std::string_view key);
// The value as a number (a choice or an enable as 0 or 1).
double GetBoardSetting(const TBoardSettings& settings, const TBoardSettingField& field);
void SetBoardSetting(TBoardSettings& settings, const TBoardSettingField& field, double value);

}  // namespace riradevir
