/*
 * Installs handlers for five fatal signals and for std::terminate. On a crash they write the raw
 * stack and a copy of /proc/self/maps into per-process temporary files, fork and exec the helper
 * with those paths, wait for its exit status and then delete the files. The helper path and the
 * file names are copied into fixed global buffers at installation, so the crash path itself only
 * uses calls such as open, read, write, _Fork, execve and waitpid. When the helper reports
 * kCrashDumpWritten the process exits with 128 plus the signal number; otherwise the default
 * action of the signal is restored and raised again.
 */
#include "gui/crash/crash_handler.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/stacktrace/safe_dump_to.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

// Passed to execve so the helper inherits this process's environment, including
// RIRADEVIR_CRASH_ANSWER.
extern char** environ;

namespace riradevir {

namespace {

// UninstallCrashHandler resets exactly this list, so the two stay in step.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// Everything the handler needs is prepared at installation: after a crash it may only
// call async-signal-safe functions.
char g_helper[PATH_MAX];
// Both file names are filled by InstallCrashHandler and used unchanged by the handler.
char g_stackFile[PATH_MAX];
char g_mapFile[PATH_MAX];
// Set by the first ReportCrash; a later crash, whether during reporting or in another thread,
// skips the report.
std::atomic<bool> g_crashing{false};
// Recorded so UninstallCrashHandler can put it back.
std::terminate_handler g_previousTerminate = nullptr;
// A stack overflow leaves no stack for the handler.
alignas(16) char g_alternateStack[64 * 1024];

// Truncates to PATH_MAX - 1 bytes and always ends with a NUL.
void CopyText(char* target, const std::string& text) {
  const std::size_t length = std::min(text.size(), std::size_t{PATH_MAX - 1});
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

// Retries after EINTR; any other error or a zero-byte write ends the copy silently, leaving the
// file partial.
void WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, static_cast<std::size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= written;
  }
}

// The helper turns stack addresses into names against this map.
void CopyMemoryMap() {
  const int in = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  const int out = open(g_mapFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out >= 0) {
    char buffer[4096];
    ssize_t got;
    // Keeps looping after EINTR without writing anything; the loop ends at end of file or on
    // another read error.
    while ((got = read(in, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
      if (got > 0) WriteAll(out, buffer, got);
    close(out);
  }
  close(in);
}

// Collects digits from the lowest one up, then copies them back reversed: 11 gives digits "1","1"
// and the text "11". At most 11 digits are produced, so they fit the 16-byte buffer.
void FormatSignal(int number, char (&text)[16]) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < 11);
  int at = 0;
  while (count > 0) text[at++] = digits[--count];
  text[at] = '\0';
}

int RunHelper(const char* reason) {
  // Writable arrays, because the argv that execve takes holds non-const char pointers.
  char option[] = "--crash-report";
  char reasonCopy[16];
  std::strncpy(reasonCopy, reason, sizeof reasonCopy - 1);
  reasonCopy[sizeof reasonCopy - 1] = '\0';
  char* argv[] = {g_helper, option, reasonCopy, g_stackFile, g_mapFile, nullptr};
  // _Fork, unlike fork, runs no atfork handlers, which could wait on locks the crashed
  // thread holds.
  const pid_t child = _Fork();
  if (child == 0) {
    execve(g_helper, argv, environ);
    // 127 differs from kCrashDumpWritten, so a helper that fails to exec counts as a dump not
    // written.
    _exit(127);
  }
  if (child < 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A helper killed by a signal, or a failed wait, also gives -1, which is not kCrashDumpWritten.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True when the user had the dump written.
bool ReportCrash(const char* reason) {
  // Returning false makes the caller die by the default action without running the helper again.
  if (g_crashing.exchange(true)) return false;
  boost::stacktrace::safe_dump_to(g_stackFile);
  CopyMemoryMap();
  const int answer = RunHelper(reason);
  // The temporary files are removed whatever the helper answered.
  unlink(g_stackFile);
  unlink(g_mapFile);
  return answer == kCrashDumpWritten;
}

// The signal stays blocked while its own handler runs, so it is unblocked before being raised; the
// final _exit only runs if raise returns.
[[noreturn]] void DieByDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void OnFatalSignal(int signal) {
  char reason[16];
  FormatSignal(signal, reason);
  // _exit ends the process without running destructors or atexit handlers.
  if (ReportCrash(reason)) _exit(128 + signal);
  DieByDefault(signal);
}

[[noreturn]] void OnTerminate() {
  // A terminate is reported under the SIGABRT status, as std::abort would give.
  if (ReportCrash("terminate")) _exit(128 + SIGABRT);
  DieByDefault(SIGABRT);
}

}  // namespace

// An empty string when the link cannot be read.
std::string SelfExecutable() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

void InstallCrashHandler(const std::string& helperProgram) {
  CopyText(g_helper, helperProgram);
  const char* tmp = std::getenv("TMPDIR");
  // For example, with TMPDIR unset or empty and pid 1234, the files become
  // /tmp/riradevir-crash-1234.stack and /tmp/riradevir-crash-1234.maps.
  const std::string base =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/riradevir-crash-" + std::to_string(getpid());
  CopyText(g_stackFile, base + ".stack");
  CopyText(g_mapFile, base + ".maps");
  g_crashing = false;

  stack_t stack{};
  stack.ss_sp = g_alternateStack;
  stack.ss_size = sizeof g_alternateStack;
  // Pairs with SA_ONSTACK below, so the handlers run on g_alternateStack.
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
  const std::terminate_handler previous = std::set_terminate(OnTerminate);
  // On a second installation set_terminate returns OnTerminate itself; skipping it keeps the
  // handler from before the first installation.
  if (previous != OnTerminate) g_previousTerminate = previous;
}

void UninstallCrashHandler() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
  // With no previous handler recorded, OnTerminate stays in place.
  if (g_previousTerminate) std::set_terminate(g_previousTerminate);
}

}  // namespace riradevir
