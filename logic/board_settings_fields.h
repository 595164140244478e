#pragma once
// The one list of the board settings as the user sees them: the options pane's rows, their
// keys in the settings file (also the command-line names), the rules for a stored value and
// the order of the options block of a configuration file all come from here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logic/board_settings.h"
#include "logic/ui_text.h"

namespace riradevir {

enum class TSettingKind { Frequency, Choice, OnOff };

// Which setting an entry is; the board wrapper sets and reads a setting by it.
enum class TBoardSettingId {
  DdsControl,
  ModulationControl,
  TransferMethod,
  ControlSignals,
  ClockFreq,
  Dac1,
  Dac2
};

// What a face shows after handing a value to the board: the value as given, what the board
// reads back after a refusal (a setting the slide switches may forbid), or what it reads back
// after every change (a setting the board takes without an answer).
enum class TSettingReadBack { Never, AfterRefusal, AfterChange };

struct TBoardSettingField {
  TBoardSettingId id;
  const char* caption;  // row caption
  const char* key;      // settings-file key
  TSettingKind kind;
  const char* text0;  // text of value 0 (a choice) or of "off"
  const char* text1;  // text of value 1 (a choice) or of "on"
  TSettingReadBack readBack;
  // The bound field: `frequency` for the clock, `integer` for every other setting.
  double& (*frequency)(TBoardSettings&);
  std::int32_t& (*integer)(TBoardSettings&);
};

// The settings file of the programs, in the start directory.
inline constexpr char kSettingsFileName[] = "locals.ini";

// The settings file keeps the settings in its section kBoardSettingsFileSection, each under
// "<kBoardSettingsGroup>\<key>" (the window stores the options pane's group that way).
inline constexpr std::string_view kBoardSettingsFileSection = "PaneOptionsState";
inline constexpr std::string_view kBoardSettingsGroup = "GeneralOptions";

// In row order.
inline constexpr std::array<TBoardSettingField, 7> kBoardSettingFields{{
    {TBoardSettingId::DdsControl, UI_TEXT("ui", "Управление ЦВС"), "synthetik_control",
     TSettingKind::Choice, UI_TEXT("ui", "Микроконтроллер"), UI_TEXT("ui", "Внешние входы"),
     TSettingReadBack::AfterRefusal, nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.ddsControl; }},
    {TBoardSettingId::ModulationControl, UI_TEXT("ui", "Управление модуляцией"),
     "modulation_control", TSettingKind::Choice, UI_TEXT("ui", "Микроконтроллер"),
     UI_TEXT("ui", "Внешние входы"), TSettingReadBack::AfterRefusal, nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.modulationControl; }},
    {TBoardSettingId::TransferMethod, UI_TEXT("ui", "Метод записи"), "transfer_method",
     TSettingKind::Choice, UI_TEXT("ui", "Параллельный интерфейс"), UI_TEXT("ui", "Интерфейс SPI"),
     TSettingReadBack::AfterChange, nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.transferMethod; }},
    {TBoardSettingId::ControlSignals, UI_TEXT("ui", "Управляющие сигналы"), "control_signals",
     TSettingKind::Choice, UI_TEXT("ui", "Выключено"), UI_TEXT("ui", "Внешние выходы"),
     TSettingReadBack::AfterRefusal, nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.controlSignals; }},
    {TBoardSettingId::ClockFreq, UI_TEXT("ui", "Тактовая частота, MHz"), "clock_freq",
     TSettingKind::Frequency, nullptr, nullptr, TSettingReadBack::Never,
     [](TBoardSettings& s) -> double& { return s.clockFreq; }, nullptr},
    {TBoardSettingId::Dac1, UI_TEXT("ui", "ЦАП 1-го канала"), "adc1", TSettingKind::OnOff,
     UI_TEXT("ui", "Отключен"), UI_TEXT("ui", "Включен"), TSettingReadBack::Never, nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.dacEnabled[0]; }},
    {TBoardSettingId::Dac2, UI_TEXT("ui", "ЦАП 2-го канала"), "adc2", TSettingKind::OnOff,
     UI_TEXT("ui", "Отключен"), UI_TEXT("ui", "Включен"), TSettingReadBack::Never, nullptr,
     [](TBoardSettings& s) -> std::int32_t& { return s.dacEnabled[1]; }},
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

// Whether a row can show the value: a clock (MHz) that is a positive finite number, a choice or
// an on-off setting of 0 or 1. What a face refuses before handing a value to the board.
bool IsBoardSettingValue(const TBoardSettingField& field, double value);

// A value as the settings file stores it (its text after the file's own quoting is undone).
// Only what a row can show is taken: a clock that is a positive finite number, a choice of 0
// or 1, an on-off setting as "true", "false", 1 or 0. Anything else is refused (nothing),
// and the caller keeps the value the stored one would have replaced.
std::optional<double> ParseStoredSetting(const TBoardSettingField& field, std::string_view text);
// The text ParseStoredSetting reads back: the shortest exact form of the clock, a choice as
// its number, an on-off setting as "true" or "false".
std::string StoredSettingText(const TBoardSettingField& field, double value);

}  // namespace riradevir
