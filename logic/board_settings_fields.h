#pragma once
// The one list of the board settings as the user sees them: the options pane's rows, their
// keys in the settings file (also the command-line names) and the order of the options block
// of a configuration file all come from here.

#include <array>
#include <cstdint>

#include "logic/board_settings.h"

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
};

// In row order.
inline constexpr std::array<TBoardSettingField, 7> kBoardSettingFields{{
    {"Управление ЦВС", "synthetik_control", TSettingKind::Choice, "Микроконтроллер",
     "Внешние входы", nullptr, [](TBoardSettings& s) -> std::int32_t& { return s.ddsControl; }},
    {"Управление модуляцией", "modulation_control", TSettingKind::Choice, "Микроконтроллер",
     "Внешние входы", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.modulationControl; }},
    {"Метод записи", "transfer_method", TSettingKind::Choice, "Параллельный интерфейс",
     "Интерфейс SPI", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.transferMethod; }},
    {"Управляющие сигналы", "control_signals", TSettingKind::Choice, "Выключено",
     "Внешние выходы", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.controlSignals; }},
    {"Тактовая частота, MHz", "clock_freq", TSettingKind::Frequency, nullptr, nullptr,
     [](TBoardSettings& s) -> double& { return s.clockFreq; }, nullptr},
    {"ЦАП 1-го канала", "adc1", TSettingKind::OnOff, "Отключен", "Включен", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.dacEnabled[0]; }},
    {"ЦАП 2-го канала", "adc2", TSettingKind::OnOff, "Отключен", "Включен", nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.dacEnabled[1]; }},
}};

// The configuration file keeps the clock first, then the choices, then the on-off settings,
// each group in row order.
inline constexpr std::array<TSettingKind, 3> kOptionsBlockKindOrder{
    TSettingKind::Frequency, TSettingKind::Choice, TSettingKind::OnOff};

}  // namespace riradevir
