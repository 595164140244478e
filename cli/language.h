#pragma once
// The language of the program's own messages (the `info` report, the files it cannot read or
// write), by the window's rule: `--lang ru|en`, else RIRADEVIR_LANG, else the choice the window
// keeps in ./locals.ini ("Language"), else the system's language (English when LANGUAGE,
// LC_ALL, LC_MESSAGES or LANG, the first one set, asks for English; Russian otherwise). The
// help and the usage errors are English in both; the board's and the logic's messages keep
// their Russian texts, as the event log does.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace riradevir::cli {

enum class TCliLanguage { kRussian, kEnglish };

// "ru" or "en" (case ignored); nothing for anything else.
std::optional<TCliLanguage> CliLanguageFromCode(std::string_view code);

// Whether a locale or language name asks for English ("en", "en_US.UTF-8", "en-GB").
bool AsksForEnglish(std::string_view name);

// `option` (the value of --lang), then the environment and `settingsFile` as above.
TCliLanguage ChooseCliLanguage(const std::optional<std::string>& option,
                               const std::filesystem::path& settingsFile);

// The language of the messages from now on (Russian until set).
void SetCliLanguage(TCliLanguage language);

// The message in the language in force.
const char* Say(const char* russian, const char* english);

}  // namespace riradevir::cli
