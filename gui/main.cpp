#include <cstring>

#include "gui/frame/application.h"
#include "gui/crash/crash_handler.h"
#include "gui/crash/crash_report.h"

namespace {

// Installed before anything else runs, so that a crash anywhere offers the dump.
struct TCrashHandlerInstaller {
  TCrashHandlerInstaller() { riradevir::InstallCrashHandler(riradevir::SelfExecutable()); }
} const crashHandlerInstaller;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], riradevir::kCrashReportOption) == 0)
    return riradevir::RunCrashReport(argc, argv);
  return riradevir::RunApplication(argc, argv);
}
