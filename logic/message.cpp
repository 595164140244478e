/*
 * Turns messages into shown text. FormatMessage first passes a catalogue text through the optional
 * translation, then replaces each %1..%9 place with its argument, formatted recursively by the
 * same rules. SystemReason maps common errno values to catalogue texts, and FileFailure nests such
 * a reason inside a three-place message.
 */
#include "logic/message.h"

#include <cerrno>
#include <system_error>

#include "logic/ui_text.h"

namespace riradevir {

std::string FormatMessage(const TMessageText& message, const TTranslate& translate) {
  // A literal is returned untouched: it is not translated and its args are ignored.
  if (message.literal) return message.text;
  const std::string pattern = translate ? translate(message.text) : message.text;
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Places are a single digit from 1 to 9, so "%10" is read as %1 followed by "0"; "%0" and a
    // trailing '%' are copied as they are.
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
      // A place with no matching argument, e.g. %3 with two args, is copied as written.
      if (index < message.args.size()) {
        out += FormatMessage(message.args[index], translate);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

TUserError::TUserError(TMessageText message)
    : std::logic_error(FormatMessage(message)), TMessageError(std::move(message)) {}

TMessageText SystemReason(int error) {
  switch (error) {
    case ENOENT:
      return {UI_TEXT("ui", "Нет такого файла или каталога"), false, {}};
    case EACCES:
    case EPERM:
      return {UI_TEXT("ui", "Отказано в доступе"), false, {}};
    case EISDIR:
      return {UI_TEXT("ui", "Это каталог"), false, {}};
    case ENOTDIR:
      return {UI_TEXT("ui", "Это не каталог"), false, {}};
    case ENOSPC:
      return {UI_TEXT("ui", "На устройстве не осталось места"), false, {}};
    case EROFS:
      return {UI_TEXT("ui", "Файловая система доступна только для чтения"), false, {}};
    case EFBIG:
      return {UI_TEXT("ui", "Файл слишком велик"), false, {}};
    default:
      // Any other errno becomes the system's own text as a literal, so no face translates it.
      return TMessageText::Literal(std::generic_category().message(error));
  }
}

TMessageText FileFailure(const char* what, const std::filesystem::path& path, int error) {
  // The pattern itself is not a literal and goes through the translation. The file path stays a
  // literal, while `what` and the reason are translated in turn.
  return {"%1\n%2: %3",
          false,
          {{what, false, {}}, TMessageText::Literal(path.string()), SystemReason(error)}};
}

}  // namespace riradevir
