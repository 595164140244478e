#pragma once
// The main of a benchmark of the window's parts: the registered benchmarks under a
// QApplication, on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise, in a scratch
// folder, since the program keeps Events.log and ./locals.ini in its start directory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "logic/io_wrapper.h"

namespace riradevir::bench {

// `name` names the scratch folder. Returns the program's exit status.
inline int RunQtBenchmarks(int argc, char** argv, const std::string& name) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const auto previous = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() /
                   ("riradevir_" + name + "_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  int result = 0;
  {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      result = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
    // The wrapper's log closes while the scratch folder is still there.
    ResetIOWrapperForTests();
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return result;
}

}  // namespace riradevir::bench
