/*
 * Picks the interface language at start-up from the command line, the environment, the settings
 * file and the system, then puts it in force by swapping translators on the application. The last
 * installed language lives in a function-local static, and NumberLocale reads it, so numbers
 * follow whatever InstallLanguage set last. Translators are found again by object name as direct
 * children of the application, so installing skips a duplicate and removing finds what an earlier
 * call added.
 */
#include "gui/support/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <cstring>
#include <string_view>

#include "gui/support/qt_translations.h"
#include "gui/support/settings_file.h"

// The English catalogue, compiled from gui/translations/riradevir_en.ts at build time.
extern const unsigned char kRiradevirEnglishCatalogue[];
extern const unsigned kRiradevirEnglishCatalogueSize;

namespace riradevir {

namespace {

const char* const kCatalogueName = "riradevir_en";

TLanguage& Installed() {
  static TLanguage language = TLanguage::kRussian;
  return language;
}

void RemoveCatalogue(QCoreApplication& application) {
  auto* translator =
      application.findChild<QTranslator*>(kCatalogueName, Qt::FindDirectChildrenOnly);
  // Nothing to remove when the catalogue was never installed or is already gone.
  if (!translator) return;
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

bool InstallCatalogue(QCoreApplication& application) {
  // Already installed, so a second call adds no second translator.
  if (application.findChild<QTranslator*>(kCatalogueName, Qt::FindDirectChildrenOnly)) return true;
  auto* translator = new QTranslator(&application);
  translator->setObjectName(kCatalogueName);
  // A failed load or install deletes the translator, which also takes it off the application's
  // children, so the next call does not find a stale one and think the catalogue is in place.
  if (!translator->load(kRiradevirEnglishCatalogue,
                        static_cast<int>(kRiradevirEnglishCatalogueSize)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace

TLanguage SystemLanguage(const QStringList& uiLanguages) {
  // Only the first entry of the list is asked; an empty list gives Russian.
  return !uiLanguages.isEmpty() && AsksForEnglish(uiLanguages.constFirst().toStdString())
             ? TLanguage::kEnglish
             : TLanguage::kRussian;
}

std::optional<TLanguage> LanguageOverride(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Arguments after "--" are not options, so the search stops there and falls back to the
    // environment variable.
    if (argument == "--") break;
    if (argument == "--lang" || argument == "-lang") {
      // A bare "--lang" as the last argument gives nothing, and the environment is not consulted.
      if (i + 1 < argc) return LanguageFromCode(argv[i + 1]);
      return std::nullopt;
    }
    for (const std::string_view prefix : {"--lang=", "-lang="})
      if (argument.starts_with(prefix))
        return LanguageFromCode(argument.substr(prefix.size()));
  }
  return LanguageFromCode(qgetenv(kLanguageVariable).toStdString());
}

std::optional<TLanguage> StoredLanguage(QSettings& settings) {
  return LanguageFromCode(settings.value(kLanguageKey).toString().toStdString());
}

void StoreLanguage(QSettings& settings, TLanguage language) {
  settings.setValue(kLanguageKey, QString::fromLatin1(LanguageCode(language).data()));
}

bool InstallLanguage(QCoreApplication& application, TLanguage language) {
  Installed() = language;
  // The environment names the chosen language even when loading a catalogue fails below.
  qputenv(kLanguageVariable, QByteArray(LanguageCode(language).data()));
  if (language == TLanguage::kEnglish) {
    RemoveQtTranslations(application);
    return InstallCatalogue(application);
  }
  RemoveCatalogue(application);
  return InstallQtTranslations(application);
}

TLanguage InstallStartupLanguage(QCoreApplication& application, int argc, char** argv) {
  const auto settings = OpenSettingsFile(QDir::currentPath());
  const TLanguage language = ChooseLanguage(LanguageOverride(argc, argv), StoredLanguage(*settings),
                                            SystemLanguage(QLocale::system().uiLanguages()));
  InstallLanguage(application, language);
  return language;
}

TLanguage InstalledLanguage() {
  return Installed();
}

QLocale NumberLocale() {
  return Installed() == TLanguage::kEnglish ? QLocale(QLocale::English, QLocale::UnitedStates)
                                            : QLocale(QLocale::Russian, QLocale::Russia);
}

}  // namespace riradevir
