#pragma once
// The event log: four levels (error, warning, info, debug), each with its own tag
// filter and lock, one destination chosen by the set-up string, a fixed line format.
//
// Log statements use the macros at the end of this header; a source file names its
// tag and module once with RIRADEVIR_LOG_SOURCE.

#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace riradevir {

enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

// Which tags of one level are written.
class TTagFilter {
 public:
  bool IsEnabled(std::string_view tag) const;
  // Every tag on, or every tag off.
  bool AllOn() const { return !defaultOff_ && disabledTags_.empty(); }
  bool AllOff() const { return defaultOff_ && enabledTags_.empty(); }
  void SetAll(bool on);
  void Set(const std::string& tag, bool on);

 private:
  // std::less<> lets a statement's tag be looked up without building a string.
  std::set<std::string, std::less<>> disabledTags_;  // switched off while the default is on
  std::set<std::string, std::less<>> enabledTags_;   // switched on while the default is off
  bool defaultOff_ = false;
};

struct TFilterItem {
  enum class Level { All, Debug, Error, Warning, Info };
  bool on = true;
  Level level = Level::All;
  std::string tag;  // may be empty
};

struct TLogSetup {
  std::string dest;
  std::string addr;
  int facility = 0;
  std::vector<TFilterItem> filter;
};

// The size a log file never grows past while the program runs: a record that would take
// it over moves the file to "<file>.1" (replacing an older one) and starts a new file.
constexpr std::uintmax_t kLogFileSizeLimit = 52'428'800;

// Parses a set-up string ("dest=cout filter=[-D]"); throws std::logic_error.
TLogSetup ParseLogSetup(const std::string& setup);
// Parses the filter text between the brackets; throws "filter parse error".
std::vector<TFilterItem> ParseLogFilter(const std::string& text);

// The set-up string checked as InitEventLog checks it, without installing anything (no file
// is made, nothing is printed); throws std::logic_error.
TLogSetup CheckLogSetup(const std::string& setup);

// Installs the destination and line formats of all four levels and applies the filter.
// Throws std::logic_error on a bad set-up string; the previous set-up then stays.
void InitEventLog(const std::string& name, const std::string& setup);

bool IsLogEnabled(LogLevel level, std::string_view tag);
void WriteLogRecord(LogLevel level, std::string_view tag, std::string_view position,
                    std::string_view message);

// "..\logic\io_layer.cpp:137 " from ("logic/io_layer.cpp", 137), cut or padded to 20.
std::string MakeLogPosition(std::string_view modulePath, int line);

// Test-only: forget the destination and filters, as before InitEventLog.
void ResetEventLogForTests();
// Test-only: the UDP port of the system-log receiver for the next InitEventLog, so that a
// test can listen on loopback; the program always sends to 514.
void SetSyslogPortForTests(const std::string& port);
// Test-only: the size limit of log files set up by the next InitEventLog, so that a test
// sees the file moved aside without writing 50 MiB; ResetEventLogForTests restores it.
void SetLogFileLimitForTests(std::uintmax_t bytes);

namespace log_detail {
template <typename T>
void AppendPart(std::ostringstream& out, const T& part) {
  // Bytes are numbers in a log message, never characters.
  if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t> ||
                std::is_same_v<T, signed char>) {
    out << static_cast<int>(part);
  } else {
    out << part;
  }
}
}  // namespace log_detail

// Concatenates texts and numbers (numbers in decimal).
template <typename... Parts>
std::string ComposeLogMessage(const Parts&... parts) {
  std::ostringstream out;
  (log_detail::AppendPart(out, parts), ...);
  return out.str();
}

struct TLogSource {
  const char* tag;
  const char* module;  // path of the module, for example "logic/io_layer.cpp"
};

}  // namespace riradevir

// Names the tag and module of the log statements of one source file.
#define RIRADEVIR_LOG_SOURCE(tagText, modulePath)                    \
  namespace {                                                        \
  constexpr ::riradevir::TLogSource kLogSource{tagText, modulePath}; \
  }

// A record is composed only when its level's filter lets its tag through.
#define RIRADEVIR_LOG_AT(source, level, ...)                                               \
  do {                                                                                     \
    if (::riradevir::IsLogEnabled(level, (source).tag))                                    \
      ::riradevir::WriteLogRecord(level, (source).tag,                                     \
                                  ::riradevir::MakeLogPosition((source).module, __LINE__), \
                                  ::riradevir::ComposeLogMessage(__VA_ARGS__));            \
  } while (0)

// Marks a text that only the event log shows, outside a log statement: it keeps its Russian
// wording and is no text of the user's catalogue.
#define LOG_TEXT(text) text

#define LOG_ERROR(...) RIRADEVIR_LOG_AT(kLogSource, ::riradevir::LogLevel::Error, __VA_ARGS__)
#define LOG_WARN(...) RIRADEVIR_LOG_AT(kLogSource, ::riradevir::LogLevel::Warning, __VA_ARGS__)
#define LOG_INFO(...) RIRADEVIR_LOG_AT(kLogSource, ::riradevir::LogLevel::Info, __VA_ARGS__)
#define LOG_DEBUG(...) RIRADEVIR_LOG_AT(kLogSource, ::riradevir::LogLevel::Debug, __VA_ARGS__)
