#pragma once
// The one catalogue of the texts the program shows its user, in every face: the translation
// file the window is built with (gui/translations/riradevir_en.ts, built into the logic as
// well). The window translates through Qt's copy of it; the command-line program and the
// Python module ask here. A text the catalogue lacks stays as the logic wrote it.

#include <exception>
#include <string>
#include <string_view>

#include "logic/language_choice.h"
#include "logic/message.h"

namespace riradevir {

// A text of the catalogue (the Russian source) in `language`.
std::string CatalogueText(std::string_view russian, TLanguage language);
// For FormatMessage: each catalogue text of a message in `language`.
TTranslate CatalogueTranslator(TLanguage language);

// A text the logic hands a face (a message of its own, a board's error) in `language`: the
// whole text when the catalogue has it, otherwise each line of it, so that what the logic
// added on a line of its own (a file's name, a value) stays.
std::string TranslateText(std::string_view text, TLanguage language);
// What the user is told of an error in `language`: an error that keeps its message is put
// together from its parts; any other error's text (UserErrorText) as TranslateText does.
std::string UserMessage(const std::exception& error, TLanguage language);

}  // namespace riradevir
