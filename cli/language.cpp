#include "cli/language.h"

#include <cstdlib>
#include <fstream>

namespace riradevir::cli {
namespace {

TCliLanguage& Current() {
  static TCliLanguage language = TCliLanguage::kRussian;
  return language;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

// The window's choice: "Language" among the file's top-level keys (QSettings keeps them in
// the section [General]).
std::optional<TCliLanguage> StoredLanguage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  bool general = true;
  for (std::string line; std::getline(in, line);) {
    const std::string_view text = Trimmed(line);
    if (!text.empty() && text.front() == '[') {
      general = text == "[General]";
      continue;
    }
    const auto equals = text.find('=');
    if (general && equals != std::string_view::npos &&
        Trimmed(text.substr(0, equals)) == kLanguageKey)
      return LanguageFromCode(text.substr(equals + 1));
  }
  return std::nullopt;
}

TCliLanguage SystemLanguage() {
  // LANGUAGE lists languages by preference; the first one counts.
  std::string_view languages = Environment("LANGUAGE");
  languages = languages.substr(0, languages.find(':'));
  for (const std::string_view name :
       {languages, Environment("LC_ALL"), Environment("LC_MESSAGES"), Environment("LANG")})
    if (!name.empty())
      return AsksForEnglish(name) ? TCliLanguage::kEnglish : TCliLanguage::kRussian;
  return TCliLanguage::kRussian;
}

}  // namespace

TCliLanguage ChooseCliLanguage(const std::optional<std::string>& option,
                               const std::filesystem::path& settingsFile) {
  std::optional<TLanguage> commandLine;
  if (option) commandLine = LanguageFromCode(*option);
  if (!commandLine) commandLine = LanguageFromCode(Environment(kLanguageVariable));
  return ChooseLanguage(commandLine, StoredLanguage(settingsFile), SystemLanguage());
}

void SetCliLanguage(TCliLanguage language) {
  Current() = language;
}

const char* Say(const char* russian, const char* english) {
  return Current() == TCliLanguage::kEnglish ? english : russian;
}

}  // namespace riradevir::cli
