// Qt's own texts appear in Russian once the program has loaded Qt's translation.

#include "gui/support/qt_translations.h"

#include <QApplication>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// Any ASCII letter fails the check, so an English button text, or a mixed one with a single Latin
// letter, is caught. The expression is static, so it is compiled once for all calls.
bool HasLatinLetters(const QString& text) {
  static const QRegularExpression latin("[A-Za-z]");
  return text.contains(latin);
}

TEST(QtTranslations, StandardButtonsAndTheShortcutEditorSpeakRussian) {
  // QCoreApplication::instance() is null when no application object exists, so this test relies on
  // the test program having created one beforehand.
  ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
  ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));  // twice: still one

  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                         QMessageBox::Cancel | QMessageBox::Open | QMessageBox::Save |
                         QMessageBox::Close | QMessageBox::Discard | QMessageBox::Apply |
                         QMessageBox::Reset | QMessageBox::RestoreDefaults | QMessageBox::Help |
                         QMessageBox::SaveAll | QMessageBox::YesToAll | QMessageBox::NoToAll |
                         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
  // Eighteen flags are combined above and each standard button gives one button, so this count
  // proves every flag produced a button before the texts are checked.
  ASSERT_EQ(box.buttons().size(), 18);
  for (const QAbstractButton* button : box.buttons())
    EXPECT_FALSE(HasLatinLetters(button->text())) << button->text().toStdString();
  // An ampersand marks the mnemonic letter in a Qt button text, so it is removed before comparing
  // with the plain word.
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Да");
  EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Нет");

  QKeySequenceEdit keys;
  // The placeholder of the shortcut editor lives on its internal QLineEdit, found here as a child
  // by type.
  const QLineEdit* line = keys.findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  // Checking for a non-empty text first keeps the Latin-letter check from passing on an empty
  // placeholder.
  EXPECT_FALSE(line->placeholderText().isEmpty());
  EXPECT_FALSE(HasLatinLetters(line->placeholderText())) << line->placeholderText().toStdString();
}

}  // namespace
}  // namespace riradevir::testing
