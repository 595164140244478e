#pragma once
// Qt's own texts (standard buttons, the key sequence editor, file dialogs) in Russian, when
// the interface is Russian (gui/support/language.h).

class QCoreApplication;

namespace riradevir {

// Installs Qt's Russian translation ("qtbase_ru" from Qt's translations folder, and "ОК"
// for the one button it leaves in Latin letters) into `application`, once. False when it
// is not installed: Qt's texts then stay English.
bool InstallQtTranslations(QCoreApplication& application);

// Takes out what InstallQtTranslations put in: Qt's texts are English again.
void RemoveQtTranslations(QCoreApplication& application);

}  // namespace riradevir
