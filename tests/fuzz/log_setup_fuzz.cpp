// fuzz-deps: eventlog
// The log set-up string: any text is either read or refused with std::logic_error. What reads
// is written back in its plain form, which must read the same, and set up through InitEventLog
// itself with the destination replaced by one that writes nowhere (the null device for a
// file, a loopback port for the system log, console output dropped); then a record of every
// level, with the input as its text, goes through the installed filters and line formats.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "eventlog/event_log.h"

namespace {

using namespace riradevir;

void Check(bool holds) {
  if (!holds) std::abort();
}

char LevelLetter(TFilterItem::Level level) {
  switch (level) {
    case TFilterItem::Level::All:
      return 'A';
    case TFilterItem::Level::Debug:
      return 'D';
    case TFilterItem::Level::Error:
      return 'E';
    case TFilterItem::Level::Warning:
      return 'W';
    case TFilterItem::Level::Info:
      return 'I';
  }
  return '?';
}

std::string PlainForm(const TLogSetup& setup) {
  // An empty value would take the next key as its word.
  std::string text;
  if (!setup.dest.empty()) text += "dest=" + setup.dest + " ";
  if (!setup.addr.empty()) text += "addr=" + setup.addr + " ";
  text += "facility=" + std::to_string(setup.facility) + " filter=[";
  for (const TFilterItem& item : setup.filter) {
    text += item.on ? '+' : '-';
    text += LevelLetter(item.level);
    if (!item.tag.empty()) text += "(" + item.tag + ")";
    text += ' ';
  }
  return text + "]";
}

bool SameFilter(const TFilterItem& a, const TFilterItem& b) {
  return a.on == b.on && a.level == b.level && a.tag == b.tag;
}

bool Same(const TLogSetup& a, const TLogSetup& b) {
  if (a.dest != b.dest || a.addr != b.addr || a.facility != b.facility) return false;
  if (a.filter.size() != b.filter.size()) return false;
  for (std::size_t i = 0; i < a.filter.size(); ++i) {
    if (!SameFilter(a.filter[i], b.filter[i])) return false;
  }
  return true;
}

// The destinations that write nowhere.
void SilenceDestination(TLogSetup& setup) {
  if (setup.dest == "syslog") {
    setup.addr = "127.0.0.1";
  } else if (setup.dest.find("file://") != std::string::npos) {
    setup.dest = "file:///dev/null";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (SetSyslogPortForTests("9"), true);  // the discard port
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    ParseLogFilter(text);
  } catch (const std::logic_error&) {
  }
  TLogSetup setup;
  try {
    setup = ParseLogSetup(text);
  } catch (const std::logic_error&) {
    return 0;
  }
  Check(setup.facility >= 0 && setup.facility <= 7);
  SilenceDestination(setup);
  const std::string plain = PlainForm(setup);
  Check(Same(ParseLogSetup(plain), setup));

  // The console and "no" destinations print to std::cout: dropped while this input runs.
  std::streambuf* const console = std::cout.rdbuf(nullptr);
  try {
    InitEventLog("RiraDevir", plain);
    for (const LogLevel level :
         {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug}) {
      for (const std::string& tag :
           {std::string("io_layer"),
            setup.filter.empty() ? std::string() : setup.filter.back().tag}) {
        if (IsLogEnabled(level, tag))
          WriteLogRecord(level, tag, MakeLogPosition("logic/io_layer.cpp", 137), text);
      }
    }
  } catch (const std::logic_error&) {
    // An unknown destination is refused and the previous set-up stays.
  }
  std::cout.rdbuf(console);
  std::cout.clear();
  ResetEventLogForTests();
  return 0;
}
