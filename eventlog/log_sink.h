#pragma once
// Destinations of formatted log lines. One destination serves all four levels, so each
// serialises its own output: the level locks keep apart only lines of one level.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "eventlog/event_log.h"

namespace riradevir {

class TLogSink {
 public:
  virtual ~TLogSink() = default;
  // Never throws for a failed write: a log record must not break the operation that wrote it.
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Appends to the file in Windows-1251, every line flushed; a line that would take the file
// past `limit` bytes moves it aside to "<path>.1" first (see kLogFileSizeLimit).
std::shared_ptr<TLogSink> MakeFileSink(const std::string& path, std::uintmax_t limit);
// UTF-8 to std::cout, every line flushed.
std::shared_ptr<TLogSink> MakeConsoleSink();
// Drops every line.
std::shared_ptr<TLogSink> MakeDiscardSink();
// One UDP datagram per line to host:service, resolved here, once.
std::shared_ptr<TLogSink> MakeSyslogSink(const std::string& host, const std::string& service,
                                         int facilityCode);

}  // namespace riradevir
