#pragma once
// The language of what the program tells its user (its reports, the logic's messages, the
// board's errors), by the window's rule: `--lang ru|en`, else RIRADEVIR_LANG, else the choice
// the window keeps in ./locals.ini ("Language"), else the system's language. Every text comes
// from the one catalogue (logic/ui_catalogue.h). The help and the parser's usage errors are
// English in both; the event log keeps its Russian records.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "logic/language_choice.h"
#include "logic/message.h"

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

TCliLanguage CliLanguage();

// A message (a catalogue text and its arguments) in the language in force.
std::string Say(const TMessageText& message);
// What the user is told of an error, in the language in force.
std::string SayError(const std::exception& error);

}  // namespace riradevir::cli
