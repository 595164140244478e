#pragma once
// Qt's own texts (standard buttons, the key sequence editor, file dialogs) in Russian, as
// the rest of the interface.

class QCoreApplication;

namespace riradevir {

// Installs Qt's Russian translation ("qtbase_ru" from Qt's translations folder, and "ОК"
// for the one button it leaves in Latin letters) into `application`, once. False when it
// is not installed: Qt's texts then stay English.
bool InstallQtTranslations(QCoreApplication& application);

}  // namespace riradevir
