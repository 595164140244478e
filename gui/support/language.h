#pragma once
// The interface language: Russian (the texts as written) or English (the catalogue built
// from gui/translations/riradevir_en.ts). Chosen once at start-up: `--lang ru|en` (or
// RIRADEVIR_LANG, which the program also hands to the crash report it starts), then the
// choice kept in ./locals.ini ("Вид" → "Язык"), then the system's interface language
// (English when it asks for English, Russian otherwise). A new choice applies at the next
// start.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

#include "logic/language_choice.h"

class QCoreApplication;
class QSettings;

namespace riradevir {

// logic/language_choice.h decides; the window asks Qt for the system's languages.

// English when the first of the system's interface languages is English.
TLanguage SystemLanguage(const QStringList& uiLanguages);

// The value of `--lang` (`--lang en`, `--lang=en`) among the program's arguments, else of
// RIRADEVIR_LANG; an unknown code counts as none (the option parser reports it).
std::optional<TLanguage> LanguageOverride(int argc, char** argv);

// The choice kept in the settings file (key "Language"); nothing when none is kept or it
// is not a known code.
std::optional<TLanguage> StoredLanguage(QSettings& settings);
void StoreLanguage(QSettings& settings, TLanguage language);

// Puts the language in force for `application`: the program's English catalogue (Qt's own
// texts are English already), or Qt's Russian catalogue (the program's texts are Russian). Replaces
// what an earlier call installed. Also sets RIRADEVIR_LANG, so that a program started from this one
// (the crash report) speaks the same language. False when a catalogue could not be loaded.
bool InstallLanguage(QCoreApplication& application, TLanguage language);

// Installs the language chosen at start-up, before any text is made: `--lang` among `argv` (or
// RIRADEVIR_LANG), the choice kept in the settings file of the current directory, the
// system's language.
TLanguage InstallStartupLanguage(QCoreApplication& application, int argc, char** argv);

// The language last installed (Russian before any).
TLanguage InstalledLanguage();

// How the window writes numbers in the language in force: a decimal comma in Russian, a
// decimal point in English.
QLocale NumberLocale();

}  // namespace riradevir
