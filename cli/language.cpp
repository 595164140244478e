/*
 * Holds the message language in one function-local static, which starts as Russian. The choice is
 * made from --lang, the environment and the settings file, and messages and errors are then
 * formatted through the catalogue in whatever language is set last.
 */
#include "cli/language.h"

#include "logic/ui_catalogue.h"

namespace riradevir::cli {
namespace {

TCliLanguage& Current() {
  static TCliLanguage language = TCliLanguage::kRussian;
  return language;
}

}  // namespace

TCliLanguage ChooseCliLanguage(const std::optional<std::string>& option,
                               const std::filesystem::path& settingsFile) {
  std::optional<std::string_view> code;
  if (option) code = *option;
  return LanguageFromEnvironment(code, settingsFile);
}

void SetCliLanguage(TCliLanguage language) {
  Current() = language;
}

TCliLanguage CliLanguage() {
  return Current();
}

std::string Say(const TMessageText& message) {
  return FormatMessage(message, CatalogueTranslator(Current()));
}

std::string SayError(const std::exception& error) {
  return UserMessage(error, Current());
}

}  // namespace riradevir::cli
