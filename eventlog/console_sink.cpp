/*
 * Two log destinations: one writes each line to standard output under its own mutex and flushes it
 * at once, the other drops every line. Both are created as shared pointers.
 */
#include <iostream>
#include <mutex>

#include "eventlog/log_sink.h"

namespace riradevir {
namespace {

class TConsoleSink : public TLogSink {
 public:
  void Write(LogLevel, std::string_view line) override {
    std::lock_guard lock(mutex_);
    std::cout << line << std::flush;
  }

 private:
  std::mutex mutex_;
};

class TDiscardSink : public TLogSink {
 public:
  void Write(LogLevel, std::string_view) override {}
};

}  // namespace

std::shared_ptr<TLogSink> MakeConsoleSink() {
  return std::make_shared<TConsoleSink>();
}

std::shared_ptr<TLogSink> MakeDiscardSink() {
  return std::make_shared<TDiscardSink>();
}

}  // namespace riradevir
