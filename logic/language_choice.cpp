/*
 * Picks the interface language for faces without Qt from four sources, in falling order of
 * precedence: the command-line code, the RIRADEVIR_LANG variable, the Language key the window
 * keeps in its INI file, and the locale variables. LanguageFromEnvironment gathers the first two
 * itself. StoredLanguage scans the INI file line by line, and SystemLanguage walks the locale
 * variables. ChooseLanguage then ranks the three results. Codes and locale names are compared
 * after case folding, so "EN" and "en" mean the same.
 */
#include "logic/language_choice.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "logic/text_case.h"

namespace riradevir {
namespace {

// Strips spaces, tabs, CR and LF from both ends; an all-blank text gives an empty view, e.g. " en
// \r" gives "en".
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// An unset variable and a variable set to the empty string both come back empty, and both are
// skipped alike.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

// The window's choice: "Language" among the file's top-level keys (QSettings keeps them in
// the section [General]).
std::optional<TLanguage> StoredLanguage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Starts as true so that keys above any section header count as top-level; an unreadable or
  // missing file fails the first getline and yields nullopt.
  bool general = true;
  for (std::string line; std::getline(in, line);) {
    const std::string_view text = Trimmed(line);
    if (!text.empty() && text.front() == '[') {
      // Any other section header turns matching off until a later [General] turns it back on.
      general = text == "[General]";
      continue;
    }
    const auto equals = text.find('=');
    // The first Language key decides even when its value is unknown: "Language=de" returns nullopt
    // and later lines are never read.
    if (general && equals != std::string_view::npos &&
        Trimmed(text.substr(0, equals)) == kLanguageKey)
      return LanguageFromCode(text.substr(equals + 1));
  }
  return std::nullopt;
}

TLanguage SystemLanguage() {
  // LANGUAGE lists languages by preference; the first one counts.
  std::string_view languages = Environment("LANGUAGE");
  // Keeps the text before the first colon, e.g. "en_GB:ru" gives "en_GB"; with no colon, find
  // returns npos and the whole text stays.
  languages = languages.substr(0, languages.find(':'));
  for (const std::string_view name :
       {languages, Environment("LC_ALL"), Environment("LC_MESSAGES"), Environment("LANG")})
    if (!name.empty()) return AsksForEnglish(name) ? TLanguage::kEnglish : TLanguage::kRussian;
  return TLanguage::kRussian;
}

}  // namespace

TLanguage LanguageFromEnvironment(std::optional<std::string_view> option,
                                  const std::filesystem::path& settingsFile) {
  std::optional<TLanguage> commandLine;
  if (option) commandLine = LanguageFromCode(*option);
  // An option that is no known code, e.g. "de", falls through to the variable as if no option were
  // given.
  if (!commandLine) commandLine = LanguageFromCode(Environment(kLanguageVariable));
  return ChooseLanguage(commandLine, StoredLanguage(settingsFile), SystemLanguage());
}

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
  // The two letters must stand alone or be followed by a separator: "en_US" passes, "english"
  // fails because its third letter is 'g'.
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
