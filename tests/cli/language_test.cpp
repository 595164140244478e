// The language of the program's own messages, chosen by the window's rule.

#include "cli/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace riradevir::cli {
namespace {

constexpr auto kRu = TCliLanguage::kRussian;
constexpr auto kEn = TCliLanguage::kEnglish;

// Codes are trimmed and compared without regard to case, so " EN " is English; an unknown or empty
// code yields no language.
TEST(CliLanguage, CodesAndLocaleNames) {
  EXPECT_EQ(CliLanguageFromCode("ru"), kRu);
  EXPECT_EQ(CliLanguageFromCode(" EN "), kEn);
  EXPECT_EQ(CliLanguageFromCode("de"), std::nullopt);
  EXPECT_EQ(CliLanguageFromCode(""), std::nullopt);
  const struct {
    const char* name;
    bool english;
  } names[] = {{"en", true},       {"en_US.UTF-8", true},  {"en-GB", true}, {"EN_us", true},
               {"en@quot", true},  {"ru_RU.UTF-8", false}, {"C", false},    {"POSIX", false},
               {"C.UTF-8", false}, {"eng", false},         {"", false}};
  // A locale name counts as English when it is "en" alone, or "en" followed by a territory, dot,
  // hyphen or @ modifier, in any case; "eng" fails because a letter follows, and C, POSIX and
  // C.UTF-8 are not English.
  for (const auto& n : names) EXPECT_EQ(AsksForEnglish(n.name), n.english) << n.name;
}

// Sets the language variables of one case and puts the previous ones back.
class CliLanguageChoice : public ::testing::Test {
 protected:
  // The order here is also the order of saved_, so the destructor restores each variable by index.
  static constexpr const char* kVariables[] = {"RIRADEVIR_LANG", "LANGUAGE", "LC_ALL",
                                               "LC_MESSAGES", "LANG"};
  CliLanguageChoice() {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // An unset variable is saved as nullopt, so it is unset again afterwards instead of being
      // left with a value.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~CliLanguageChoice() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) Set(kVariables[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    // An empty value unsets the variable, so the empty strings in the cases below mean absent, not
    // set to nothing.
    if (value && !value->empty())
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  riradevir::testing::TTempDir folder;

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(CliLanguageChoice, OptionThenVariableThenStoredChoiceThenSystem) {
  const std::filesystem::path stored = folder.Path() / "locals.ini";
  const std::filesystem::path none = folder.Path() / "none.ini";
  // The stored file says en under [General] and ru under [BoardSettings]; the fourth case has no
  // option or variable, LANG=ru_RU and this file, and expects English, so the choice is taken from
  // [General].
  std::ofstream(stored) << "[General]\nLanguage=en\n\n[BoardSettings]\nLanguage=ru\n";
  // When no source names English the result is Russian, as the all-empty case shows; LC_ALL=C
  // still outranks LANG=en_US and therefore gives Russian.
  const struct {
    std::optional<std::string> option;
    const char* variable;
    bool withFile;
    const char* language;  // LANGUAGE
    const char* lcAll;
    const char* lang;
    TCliLanguage expected;
  } cases[] = {
      {"ru", "en", true, "en", "en_US", "en_US", kRu},  // the option first
      {"en", "", false, "", "", "ru_RU", kEn},
      {std::nullopt, "ru", true, "en", "", "en_US", kRu},          // then RIRADEVIR_LANG
      {std::nullopt, "", true, "", "", "ru_RU", kEn},              // then the window's choice
      {std::nullopt, "", false, "en_GB:ru", "", "ru_RU", kEn},     // then the system: LANGUAGE
      {std::nullopt, "", false, "", "en_US.UTF-8", "ru_RU", kEn},  // LC_ALL before LANG
      {std::nullopt, "", false, "", "C", "en_US", kRu},            // C is not English
      {std::nullopt, "", false, "", "", "en_US.UTF-8", kEn},
      {std::nullopt, "", false, "", "", "", kRu},
      {std::nullopt, "de", false, "", "", "en_US", kEn},  // an unknown code counts as none
  };
  for (const auto& c : cases) {
    Set("RIRADEVIR_LANG", c.variable);
    Set("LANGUAGE", c.language);
    Set("LC_ALL", c.lcAll);
    // LC_MESSAGES is unset in every case, so it never decides an expectation.
    Set("LC_MESSAGES", std::nullopt);
    Set("LANG", c.lang);
    // The option and the file path are passed in; ChooseCliLanguage reads the variables from the
    // environment set just above.
    EXPECT_EQ(ChooseCliLanguage(c.option, c.withFile ? stored : none), c.expected)
        << c.option.value_or("-") << " / " << c.variable << " / " << c.withFile << " / "
        << c.language << " / " << c.lcAll << " / " << c.lang;
  }
}

}  // namespace
}  // namespace riradevir::cli
