#include "logic/language_choice.h"

#include <string>

#include "logic/text_case.h"

namespace riradevir {
namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<TLanguage> LanguageFromCode(std::string_view code) {
  const std::string lower = FoldedCase(Trimmed(code));
  if (lower == "ru") return TLanguage::kRussian;
  if (lower == "en") return TLanguage::kEnglish;
  return std::nullopt;
}

std::string_view LanguageCode(TLanguage language) {
  return language == TLanguage::kEnglish ? "en" : "ru";
}

bool AsksForEnglish(std::string_view name) {
  const std::string lower = FoldedCase(name);
  return lower.starts_with("en") && (lower.size() == 2 || lower[2] == '_' || lower[2] == '-' ||
                                     lower[2] == '.' || lower[2] == '@');
}

TLanguage ChooseLanguage(std::optional<TLanguage> commandLine, std::optional<TLanguage> stored,
                         TLanguage system) {
  if (commandLine) return *commandLine;
  if (stored) return *stored;
  return system;
}

}  // namespace riradevir
