#pragma once
// A message as a catalogue text with places (%1, %2, ...) and the arguments that fill them,
// so that each face can put it into its own language: the window through its translation,
// the others as the logic wrote it. An argument is a message of its own, translated in turn,
// or a literal (a number, a name, a path) that stays as it is.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace riradevir {

struct TMessageText {
  TMessageText() = default;
  // A catalogue text (a literal when `literal`) with what fills its places.
  TMessageText(std::string text, bool literal = false, std::vector<TMessageText> args = {})
      : text(std::move(text)), literal(literal), args(std::move(args)) {}
  // A catalogue text without places.
  TMessageText(const char* catalogueText) : text(catalogueText) {}

  std::string text;  // UTF-8; a catalogue text marked UI_TEXT, or a literal
  bool literal = false;
  std::vector<TMessageText> args;

  static TMessageText Literal(std::string text) { return {std::move(text), true, {}}; }
};

// Maps a catalogue text to the text shown (the identity keeps the logic's Russian).
using TTranslate = std::function<std::string(const std::string& catalogueText)>;

// The message with every place filled; %N without an argument stays as it is.
std::string FormatMessage(const TMessageText& message, const TTranslate& translate = {});

// An error whose what() is its message in the logic's wording, and that keeps the message,
// so that a face can show it in the user's language.
class TMessageError {
 public:
  explicit TMessageError(TMessageText message) : message_(std::move(message)) {}
  virtual ~TMessageError() = default;
  const TMessageText& Message() const noexcept { return message_; }

 private:
  TMessageText message_;
};

// An error the user is shown, kept as a message: what() is its text in the logic's wording.
class TUserError : public std::logic_error, public TMessageError {
 public:
  explicit TUserError(TMessageText message);
};

// The system's reason for `error` (an errno): the catalogue's words for the usual ones, the
// system's own otherwise.
TMessageText SystemReason(int error);
// A file that could not be opened, read or written: `what` (a catalogue text), then on a line of
// its own the file and the system's reason ("<path>: <reason>").
TMessageText FileFailure(const char* what, const std::filesystem::path& path, int error);

}  // namespace riradevir
