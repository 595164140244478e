#pragma once
// The helper side of the crash handler: asks whether to write "crash.dmp", writes it with
// the crashed process's stack, and reports the outcome.
//
// RIRADEVIR_CRASH_ANSWER=yes|no answers the question without a box and suppresses the
// report box (for tests and unattended runs); the report text goes to standard error too.

#include <string>

namespace riradevir {

constexpr const char* kCrashAnswerVariable = "RIRADEVIR_CRASH_ANSWER";
constexpr const char* kCrashDumpFile = "crash.dmp";

enum class TCrashDumpResult {
  kWritten,
  kCannotCreate,
  kWriteFailed,
};

// Writes the dump: the reason ("11" for a signal number, or "terminate") and the named stack.
TCrashDumpResult WriteCrashDump(const std::string& dumpPath, const std::string& reason,
                                const std::string& stackFile, const std::string& mapFile);

// The text shown under "Диагностика ошибок" for a result.
std::string CrashReportText(TCrashDumpResult result);

// The helper program: argv = {program, "--crash-report", reason, stack file, map file}.
// Returns the exit status the crash handler expects.
int RunCrashReport(int argc, char** argv);

}  // namespace riradevir
