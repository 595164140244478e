#pragma once
// Pieces of one log line: time, process field, position, level prefix.

#include <string>
#include <string_view>

#include "eventlog/event_log.h"

namespace riradevir::log_format {

inline constexpr std::size_t kProcessWidth = 25;
inline constexpr std::size_t kPositionWidth = 20;

// Cut to `width` characters or padded on the right with spaces to it.
std::string FitToWidth(std::string text, std::size_t width);

// name[thread], 25 characters wide.
std::string MakeProcessText(std::string_view name, std::string_view threadText);

// Text that tells the calling thread apart: its kernel thread id.
std::string CurrentThreadText();

// Local time as "hh:mm:ss ".
std::string CurrentTimeText();

std::string_view LevelPrefix(LogLevel level);

// time (when wanted), process, position, prefix, message, line end.
std::string FormatLogLine(LogLevel level, bool withTime, std::string_view name,
                          std::string_view position, std::string_view message);

}  // namespace riradevir::log_format
