/*
 * Reads, writes, checks and converts to and from settings-file text the board settings listed in
 * kBoardSettingFields. Each entry reaches its TBoardSettings member through one of two accessor
 * pointers: frequency for the clock, integer for the rest. Each function here branches on which
 * accessor is set or on the entry's kind. For any value IsBoardSettingValue allows,
 * StoredSettingText writes text that ParseStoredSetting reads back.
 */
#include "logic/board_settings_fields.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace riradevir {
namespace {

// The whole text as a number of type T, or nothing.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
  T number{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The whole text must be used. from_chars stops at the first character it cannot take, so
  // "12.5x" reads 12.5 with stop short of the end and is refused. Empty text, leading whitespace
  // and a leading '+' are refused as well.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

const TBoardSettingField* FindBoardSettingField(std::string_view key) {
  for (const TBoardSettingField& field : kBoardSettingFields)
    if (key == field.key) return &field;
  return nullptr;
}

double GetBoardSetting(const TBoardSettings& settings, const TBoardSettingField& field) {
  TBoardSettings copy = settings;
  // The accessors take a non-const record, so a local copy lets a const one be read through them.
  return field.frequency != nullptr ? field.frequency(copy) : field.integer(copy);
}

void SetBoardSetting(TBoardSettings& settings, const TBoardSettingField& field, double value) {
  if (field.frequency != nullptr) {
    field.frequency(settings) = value;
  } else if (field.kind == TSettingKind::OnOff) {
    // Any nonzero value, 0.5 included, is stored as 1.
    field.integer(settings) = value != 0 ? 1 : 0;
  } else {
    field.integer(settings) = static_cast<std::int32_t>(value);
  }
}

bool IsBoardSettingValue(const TBoardSettingField& field, double value) {
  if (field.kind == TSettingKind::Frequency) return std::isfinite(value) && value > 0;
  return value == 0 || value == 1;
}

std::optional<double> ParseStoredSetting(const TBoardSettingField& field, std::string_view text) {
  switch (field.kind) {
    case TSettingKind::Frequency: {
      const auto clock = WholeNumber<double>(text);
      // from_chars also reads "inf" and "nan", which isfinite turns away; "0" and "-3" fail the
      // positive test.
      if (clock && std::isfinite(*clock) && *clock > 0) return clock;
      return std::nullopt;
    }
    case TSettingKind::Choice: {
      const auto choice = WholeNumber<int>(text);
      if (choice && (*choice == 0 || *choice == 1)) return *choice;
      return std::nullopt;
    }
    case TSettingKind::OnOff:
      // Only these four spellings are taken; "True" or "yes" is refused.
      if (text == "true" || text == "1") return 1;
      if (text == "false" || text == "0") return 0;
      return std::nullopt;
  }
  return std::nullopt;
}

std::string StoredSettingText(const TBoardSettingField& field, double value) {
  switch (field.kind) {
    case TSettingKind::OnOff:
      return value != 0 ? "true" : "false";
    case TSettingKind::Choice:
      return std::to_string(static_cast<int>(value));
    case TSettingKind::Frequency:
      break;
  }
  char text[64];
  // With no precision given, to_chars writes the shortest text that reads back to the same double,
  // so 12.5 becomes "12.5".
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace riradevir
