// The interface language: how it is chosen at start-up, kept from the menu for the next
// start, and put in force (the program's catalogue and Qt's own texts).

#include "gui/support/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <memory>
#include <optional>
#include <vector>

#include "gui/frame/main_frame.h"
#include "gui/support/settings_file.h"
#include "gui/support/translation.h"
#include "logic/chip_map.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

constexpr auto kRu = TLanguage::kRussian;
constexpr auto kEn = TLanguage::kEnglish;

// Restores the process's language (Russian, as every other test expects) and RIRADEVIR_LANG.
class LanguageTest : public TGuiTest {
 protected:
  // The variable's value is taken when the fixture is built, before any test case or
  // InstallLanguage call changes it.
  LanguageTest() : previousVariable_(qgetenv("RIRADEVIR_LANG")) {}
  ~LanguageTest() override {
    InstallLanguage(*QCoreApplication::instance(), kRu);
    qputenv("RIRADEVIR_LANG", previousVariable_);
  }

 private:
  // The RIRADEVIR_LANG value seen at construction; the destructor writes it back with qputenv.
  QByteArray previousVariable_;
};

// Codes are matched without regard to case and after surrounding blanks are trimmed, so "RU" and "
// en " are accepted. Only the two short codes count: "de", the empty string and the full word
// "english" all give no language.
TEST(LanguageChoice, CodesAndTheSystemLanguage) {
  const struct {
    const char* code;
    std::optional<TLanguage> language;
  } codes[] = {{"ru", kRu},
               {"RU", kRu},
               {" en ", kEn},
               {"En", kEn},
               {"de", std::nullopt},
               {"", std::nullopt},
               {"english", std::nullopt}};
  for (const auto& c : codes) EXPECT_EQ(LanguageFromCode(c.code), c.language) << c.code;
  // A round trip through LanguageCode and back must give the same language for both values, so the
  // stored code and the parser stay in step.
  for (const TLanguage language : {kRu, kEn})
    EXPECT_EQ(LanguageFromCode(LanguageCode(language)), language);

  // The UI language list decides between English and Russian, and when both appear the earlier one
  // wins. "en_GB" is accepted like "en-US", but "ene" and "eo" are not, so a match needs the exact
  // primary code. An unknown language, "C" or an empty list falls back to Russian.
  const struct {
    QStringList uiLanguages;
    TLanguage language;
  } systems[] = {{{"en-US", "ru-RU"}, kEn},
                 {{"en"}, kEn},
                 {{"en_GB"}, kEn},
                 {{"ru-RU", "en-US"}, kRu},
                 {{"de-DE"}, kRu},
                 {{"C"}, kRu},
                 {{}, kRu},
                 {{"eo"}, kRu},
                 {{"ene"}, kRu}};
  for (const auto& s : systems)
    EXPECT_EQ(SystemLanguage(s.uiLanguages), s.language) << s.uiLanguages.join(',').toStdString();
}

// The arguments are the command-line override, the stored choice and the system language. Each
// empty optional passes the decision to the next one. For example, (none, kEn, kRu) gives English
// from the stored choice.
TEST(LanguageChoice, TheCommandLineBeatsTheStoredChoiceWhichBeatsTheSystem) {
  const std::optional<TLanguage> none;
  EXPECT_EQ(ChooseLanguage(kEn, kRu, kRu), kEn);
  EXPECT_EQ(ChooseLanguage(kRu, kEn, kEn), kRu);
  EXPECT_EQ(ChooseLanguage(none, kEn, kRu), kEn);
  EXPECT_EQ(ChooseLanguage(none, kRu, kEn), kRu);
  EXPECT_EQ(ChooseLanguage(none, none, kEn), kEn);
  EXPECT_EQ(ChooseLanguage(none, none, kRu), kRu);
}

// Both "--lang" and "-lang" are read, either with a separate value or in "=value" form, and a file
// argument before them does no harm. The environment variable is used only when no option is
// given. An option with an unknown code gives no choice even though the variable says "en". After
// "--" the option is not read at all.
TEST_F(LanguageTest, TheOverrideComesFromLangOrElseTheEnvironment) {
  const struct {
    std::vector<const char*> arguments;
    const char* variable;
    std::optional<TLanguage> language;
  } cases[] = {
      {{"--lang", "en"}, "", kEn},
      {{"--lang=en"}, "ru", kEn},
      {{"-lang", "ru"}, "en", kRu},
      {{"file.ebs", "--lang", "EN"}, "", kEn},
      {{}, "en", kEn},
      {{}, "", std::nullopt},
      {{"--lang"}, "", std::nullopt},          // no value: the parser reports it
      {{"--lang", "de"}, "en", std::nullopt},  // an unknown code is no choice
      {{"--", "--lang", "en"}, "", std::nullopt},
  };
  for (const auto& c : cases) {
    qputenv("RIRADEVIR_LANG", c.variable);
    // The array is laid out like main's argv: the program name first and a null terminator last.
    // argc leaves out the terminator, so {"--lang", "en"} gives four entries and argc 3.
    std::vector<char*> argv{const_cast<char*>("riradevir")};
    for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    EXPECT_EQ(LanguageOverride(static_cast<int>(argv.size()) - 1, argv.data()), c.language)
        << (c.arguments.empty() ? "" : c.arguments.back()) << " / " << c.variable;
  }
}

TEST_F(LanguageTest, EnglishBringsTheCatalogueAndQtsEnglishAndRussianTakesThemBack) {
  QApplication& application = *qApp;
  ASSERT_TRUE(InstallLanguage(application, kEn));
  ASSERT_TRUE(InstallLanguage(application, kEn));  // twice: still one catalogue
  EXPECT_EQ(InstalledLanguage(), kEn);
  EXPECT_EQ(qgetenv("RIRADEVIR_LANG"), "en");  // for the crash report
  EXPECT_EQ(Tr("ui", "Язык"), "Language");
  // The number locale follows the language: 1.5 is written with a point in English and with a
  // comma in Russian.
  EXPECT_EQ(NumberLocale().toString(1.5), "1.5");
  {
    // Qt's standard button texts come from Qt's own catalogue. The ampersand is removed because it
    // marks the shortcut letter. The block ends the box before the language changes back.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Yes");
  }

  ASSERT_TRUE(InstallLanguage(application, kRu));
  EXPECT_EQ(InstalledLanguage(), kRu);
  EXPECT_EQ(qgetenv("RIRADEVIR_LANG"), "ru");
  EXPECT_EQ(Tr("ui", "Язык"), "Язык");
  EXPECT_EQ(NumberLocale().toString(1.5), "1,5");
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Да");
}

// What the logic puts together around a number or a name comes as a message with its parts:
// each catalogue text translated, numbers and names as they are; a plain text whole or line by
// line.
TEST_F(LanguageTest, MessagesAreTranslatedPartByPartAndTextsWholeOrByLine) {
  // Each message holds a catalogue format and its parts. Literal parts are inserted as given, and
  // the other parts are looked up on their own. For example, "Профиль %1: %2" with "12" and
  // "частота" becomes "Profile 12: frequency". The catalogue key must match the source text
  // exactly, character for character.
  ASSERT_TRUE(InstallLanguage(*qApp, kEn));
  const TMessageText number = TMessageText::Literal("17");
  const struct {
    TMessageText message;
    const char* english;
  } messages[] = {
      {{"Профиль %1: %2", false, {TMessageText::Literal("12"), "частота"}},
       "Profile 12: frequency"},
      {RegisterTitle(reg::SEL_REG, kCommonChannel), "Register SEL_REG"},
      {RegisterTitle(reg::LS_CTR, 1), "Register LS_CTR (Channel 2)"},
      {{"Ошибка записи странцы %1", false, {number}}, "Page 17 write error"},
      {{"Стадия %1: %2", false, {TMessageText::Literal("1"), "нет такого"}},
       "Stage 1: нет такого"},  // an unknown part stays as it is
  };
  for (const auto& m : messages) EXPECT_EQ(TrMessage(m.message), QString::fromUtf8(m.english));
  // A text the catalogue has whole is replaced whole. A multi-line text is translated line by
  // line, so the path line "/tmp/x" stays as it is. Unknown and empty texts come back unchanged.
  const struct {
    const char* russian;
    const char* english;
  } texts[] = {
      {"Язык", "Language"},
      {"Отладочная плата не подключена.", "The evaluation board is not connected."},
      {"Не удалось открыть файл.\n/tmp/x", "Could not open the file.\n/tmp/x"},
      {"Произвольный текст", "Произвольный текст"},
      {"", ""},
  };
  for (const auto& c : texts)
    EXPECT_EQ(TrText(c.russian), QString::fromUtf8(c.english)) << c.russian;
}

// The menu is found by its object name and is null if the frame has none, which the caller asserts
// against.
QMenu* LanguageMenu(CMainFrame& frame) {
  return frame.findChild<QMenu*>("languageMenu");
}

QAction* LanguageEntry(QMenu& menu, const QString& code) {
  for (QAction* action : menu.actions())
    if (action->isCheckable() && action->data().toString() == code) return action;
  return nullptr;
}

TEST_F(LanguageTest, TheMenuChoiceIsKeptAndChosenAtTheNextStart) {
  qputenv("RIRADEVIR_LANG", "");
  {
    // The frame lives in its own block so that it is closed and destroyed before the settings file
    // is read.
    auto frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
    QMenu* menu = LanguageMenu(*frame);
    ASSERT_NE(menu, nullptr);
    QAction* english = LanguageEntry(*menu, "en");
    ASSERT_NE(english, nullptr);
    EXPECT_TRUE(LanguageEntry(*menu, "ru")->isChecked());  // the language in force
    english->trigger();
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(LanguageEntry(*menu, "ru")->isChecked());
    // Nothing changes before the restart, and the menu says so.
    EXPECT_EQ(InstalledLanguage(), kRu);
    EXPECT_FALSE(menu->actions().constFirst()->isEnabled());
    frame->close();
  }
  // The choice is kept in the settings file in the current directory under the key "Language", as
  // the language's code.
  const auto settings = OpenSettingsFile(QDir::currentPath());
  EXPECT_EQ(settings->value("Language").toString(), "en");

  // The next start: English from the file, unless the command line says otherwise.
  char name[] = "riradevir";
  char* plain[] = {name, nullptr};
  // With argc 1 there is no override, so the stored "en" beats the system language. With
  // "--lang=ru" the command line wins, and Russian is installed again.
  EXPECT_EQ(InstallStartupLanguage(*qApp, 1, plain), kEn);
  char lang[] = "--lang=ru";
  char* withLang[] = {name, lang, nullptr};
  EXPECT_EQ(InstallStartupLanguage(*qApp, 2, withLang), kRu);

  auto frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  EXPECT_TRUE(LanguageEntry(*LanguageMenu(*frame), "en")->isChecked());  // the kept choice
}

}  // namespace
}  // namespace riradevir::testing
