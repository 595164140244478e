#pragma once
// The window's texts are written in Russian and translated by the catalogue of the chosen
// language (gui/translations/riradevir_en.ts). Every text sits in the one context "ui", so
// that one Russian text has one translation everywhere: the window's own texts are written
// Tr("ui", "..."), the logic's are marked UI_TEXT("ui", "...") and shown through TrText.

#include <QString>
#include <QtGlobal>  // QT_TRANSLATE_NOOP, for texts kept in tables
#include <string_view>

#include "logic/message.h"

namespace riradevir {

// The two-argument form is what lupdate reads (as QCoreApplication::translate).
QString Tr(const char* context, const char* text);

// A text of the logic (UTF-8) in the chosen language: its translation when the catalogue has
// one, a text of several lines line by line; anything else is shown as it is. What the logic
// puts together around a number or a name comes as a message with its parts (TrMessage).
QString TrText(std::string_view utf8);

// A message of the logic with its places filled, every part translated.
QString TrMessage(const TMessageText& message);

// The catalogue's texts in the chosen language, for what the logic writes out itself (the notes
// of a file it saves).
TTranslate UiTranslator();

}  // namespace riradevir
