/*
 * Puts Qt's Russian catalogue and a small built-in fill-in translator on the application. Both are
 * named children of the application, so installing twice adds nothing and removing finds them
 * again. The fill-in is added only after the catalogue has loaded and installed.
 */
#include "gui/support/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace riradevir {

namespace {

const char* const kTranslation = "qtbase_ru";
const char* const kFillIn = "qtbase_ru_fill_in";

// What Qt's Russian catalogue leaves in Latin letters.
class TFillInTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // Matches context and source exactly; an empty result leaves the text to the other translators.
  QString translate(const char* context, const char* source, const char*, int) const override {
    struct TEntry {
      const char* context;
      const char* source;
      const char* text;
    };
    static const TEntry kEntries[] = {
        {"QPlatformTheme", "OK", "ОК"},  // Cyrillic letters
    };
    for (const auto& entry : kEntries)
      if (std::strcmp(context, entry.context) == 0 && std::strcmp(source, entry.source) == 0)
        return QString::fromUtf8(entry.text);
    return {};
  }

  // Never empty, though it loads no file: its entries are built in.
  bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallQtTranslations(QCoreApplication& application) {
  if (application.findChild<QTranslator*>(kTranslation, Qt::FindDirectChildrenOnly)) return true;
  auto* translator = new QTranslator(&application);
  translator->setObjectName(kTranslation);
  if (!translator->load(kTranslation, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  // Installed last, asked first; it answers only for its own entries.
  auto* fillIn = new TFillInTranslator(&application);
  fillIn->setObjectName(kFillIn);
  QCoreApplication::installTranslator(fillIn);
  return true;
}

void RemoveQtTranslations(QCoreApplication& application) {
  // The fill-in is taken out first. A name that is not found is skipped, so a call made when
  // nothing was installed does nothing.
  for (const char* name : {kFillIn, kTranslation}) {
    auto* translator = application.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly);
    if (!translator) continue;
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

}  // namespace riradevir
