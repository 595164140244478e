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

#include "logic/language_choice.h"

namespace riradevir::cli {

// The choice itself is logic/language_choice.h's.
using TCliLanguage = TLanguage;

// "ru" or "en" (case ignored); nothing for anything else.
inline std::optional<TCliLanguage> CliLanguageFromCode(std::string_view code) {
  return LanguageFromCode(code);
}

// `option` (the value of --lang), then the environment and `settingsFile` as above.
TCliLanguage ChooseCliLanguage(const std::optional<std::string>& option,
                               const std::filesystem::path& settingsFile);

// The language of the messages from now on (Russian until set).
void SetCliLanguage(TCliLanguage language);

// The message in the language in force.
const char* Say(const char* russian, const char* english);

}  // namespace riradevir::cli
