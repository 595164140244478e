#pragma once
// The process-wide crash handler. On a fatal signal or an unhandled exception it dumps the
// raw stack and the memory map into temporary files and runs a helper program that asks
// the user whether to write "crash.dmp":
//
//   <helper> --crash-report <reason> <stack file> <map file>
//
// The helper answers through its exit status (kCrashDumpWritten when the dump was written).
// When it was, the process ends at once; otherwise the default action of the signal runs.

#include <string>

namespace riradevir {

constexpr const char* kCrashReportOption = "--crash-report";
constexpr int kCrashDumpWritten = 0;
constexpr int kCrashDumpNotWritten = 1;

// Installs the handlers of SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS and std::terminate.
void InstallCrashHandler(const std::string& helperProgram);
// Puts the default handlers back (the helper itself must not recurse into a helper).
void UninstallCrashHandler();

// This program's own executable, as the helper to run.
std::string SelfExecutable();

}  // namespace riradevir
