#pragma once
// The interface language, decided once for every face: `--lang ru|en` (or RIRADEVIR_LANG,
// which a program hands to the programs it starts), then the choice the window keeps in
// ./locals.ini, then the system's language: English when it asks for English, Russian
// otherwise. The faces read the system and the file their own way and ask here.

#include <filesystem>
#include <optional>
#include <string_view>

namespace riradevir {

enum class TLanguage { kRussian, kEnglish };

// The key of the kept choice among ./locals.ini's top-level keys ([General]).
inline constexpr char kLanguageKey[] = "Language";
// The variable that stands for `--lang`.
inline constexpr char kLanguageVariable[] = "RIRADEVIR_LANG";

// "ru" and "en" (case and surrounding blanks ignored); nothing for anything else.
std::optional<TLanguage> LanguageFromCode(std::string_view code);
std::string_view LanguageCode(TLanguage language);

// Whether a locale or language name asks for English ("en", "en_US.UTF-8", "en-GB", "en@quot").
bool AsksForEnglish(std::string_view name);

// The command line (or the variable) before the stored choice before the system's language.
TLanguage ChooseLanguage(std::optional<TLanguage> commandLine, std::optional<TLanguage> stored,
                         TLanguage system);

// The choice for a face without Qt (the command-line program, the Python module): `option` (a
// code), else RIRADEVIR_LANG, else the window's choice kept in `settingsFile`, else the
// system's language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the first one
// set).
TLanguage LanguageFromEnvironment(std::optional<std::string_view> option,
                                  const std::filesystem::path& settingsFile);

}  // namespace riradevir
