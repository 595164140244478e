/*
 * Builds each log line from its parts: an optional "hh:mm:ss " time, a fixed-width "name[thread]"
 * field, the call position, a level prefix, the message and a newline. The time and thread texts
 * are cached per thread, so formatting a line takes no lock.
 */
#include "eventlog/line_format.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace riradevir {
namespace log_format {

std::string FitToWidth(std::string text, std::size_t width) {
  // resize both cuts and pads, counting bytes: "ab" at width 4 becomes "ab  ", and "abcdef"
  // becomes "abcd".
  text.resize(width, ' ');
  return text;
}

std::string MakeProcessText(std::string_view name, std::string_view threadText) {
  std::string text(name);
  text += '[';
  text += threadText;
  text += ']';
  return FitToWidth(std::move(text), kProcessWidth);
}

std::string CurrentThreadText() {
  // Worked out once per thread, on its first call; later calls only copy the cached text.
  thread_local const std::string text = std::to_string(gettid());
  return text;
}

std::string CurrentTimeText() {
  // The text changes once a second; records come much faster than that.
  thread_local std::time_t shown = -1;
  thread_local std::string text;
  const std::time_t now = std::time(nullptr);
  // Only a new second reformats the text; otherwise the cached one is returned.
  if (now != shown) {
    std::tm local{};
    localtime_r(&now, &local);
    // "hh:mm:ss " takes nine bytes plus the terminator, well inside the buffer.
    char buffer[16] = {};
    std::strftime(buffer, sizeof buffer, "%H:%M:%S ", &local);
    text = buffer;
    shown = now;
  }
  return text;
}

std::string_view LevelPrefix(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return "[ERROR] ";
    case LogLevel::Warning:
      return "[WARN] ";
    // Every other level gets no prefix.
    default:
      return "";
  }
}

std::string FormatLogLine(LogLevel level, bool withTime, std::string_view name,
                          std::string_view position, std::string_view message) {
  std::string line;
  line.reserve(64 + message.size());
  if (withTime) line += CurrentTimeText();
  line += MakeProcessText(name, CurrentThreadText());
  line += ' ';
  line += position;
  line += ' ';
  line += LevelPrefix(level);
  line += message;
  line += '\n';
  return line;
}

}  // namespace log_format

std::string MakeLogPosition(std::string_view modulePath, int line) {
  // Example: "src/a.cpp" and 12 give "..\src\a.cpp:12 ", which is then padded or cut to
  // kPositionWidth (20).
  std::string text = "..\\";
  text += modulePath;
  std::replace(text.begin(), text.end(), '/', '\\');
  text += ':';
  text += std::to_string(line);
  text += ' ';
  return log_format::FitToWidth(std::move(text), log_format::kPositionWidth);
}

}  // namespace riradevir
