/*
 * The helper-process side of the crash handler. RunCrashReport first removes the crash handlers,
 * then takes the answer from the environment or from a message box. When the answer is yes,
 * WriteCrashDump reads the raw stack dump and the map copy, locates and names the frames through
 * the stack_text functions, and writes a text report to crash.dmp in the current directory. The
 * outcome goes to standard error and, only when the question was asked interactively, into a
 * second box. The return value is the exit status that the crashed process's RunHelper checks.
 */
#include "gui/crash/crash_report.h"

#include <unistd.h>

#include <QApplication>
#include <boost/stacktrace/stacktrace.hpp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "gui/crash/crash_handler.h"
#include "gui/crash/stack_text.h"
#include "gui/support/language.h"
#include "gui/support/message_box.h"
#include "gui/support/qt_text.h"
#include "gui/support/translation.h"

namespace riradevir {

namespace {

// Example: "11" gives "signal 11 (SIGSEGV, " followed by strsignal's description and ")". A number
// outside the table, or text that atoi reads as 0, gives just "signal " plus the reason.
std::string ReasonText(const std::string& reason) {
  if (reason == "terminate") return "unhandled exception (std::terminate)";
  static const std::pair<int, const char*> kNames[] = {
      {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"},
      {SIGILL, "SIGILL"},   {SIGBUS, "SIGBUS"},
  };
  const int number = std::atoi(reason.c_str());
  for (const auto& [signal, name] : kNames)
    if (signal == number) return "signal " + reason + " (" + name + ", " + strsignal(number) + ")";
  return "signal " + reason;
}

// A missing stack file gives an empty address list, and the report then has no frames.
std::vector<std::uintptr_t> ReadStack(const std::string& stackFile) {
  std::ifstream in(stackFile, std::ios::binary);
  std::vector<std::uintptr_t> addresses;
  if (!in) return addresses;
  const auto trace = boost::stacktrace::stacktrace::from_dump(in);
  for (const auto& frame : trace)
    addresses.push_back(reinterpret_cast<std::uintptr_t>(frame.address()));
  return addresses;
}

// Only the exact values "yes" and "no" count; anything else, including an empty value, means ask
// with a box.
std::optional<bool> PresetAnswer() {
  const char* value = std::getenv(kCrashAnswerVariable);
  if (!value) return std::nullopt;
  const std::string answer = value;
  if (answer == "yes") return true;
  if (answer == "no") return false;
  return std::nullopt;
}

}  // namespace

TCrashDumpResult WriteCrashDump(const std::string& dumpPath, const std::string& reason,
                                const std::string& stackFile, const std::string& mapFile) {
  std::ofstream out(dumpPath, std::ios::binary | std::ios::trunc);
  // Fails before reading the stack or map files when the dump cannot be opened.
  if (!out) return TCrashDumpResult::kCannotCreate;

  // A missing map file gives an empty map, so every frame is left without a module or names.
  std::ifstream mapIn(mapFile);
  auto frames =
      LocateFrames(ReadStack(stackFile), ParseMemoryMap(mapIn), &IsPositionIndependentFile);
  NameFrames(frames);

  const std::time_t now = std::time(nullptr);
  char when[64] = {};
  // Formatted in local time.
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  out << "riradevir crash report\n"
      << "Time: " << when << '\n'
      << "Reason: " << ReasonText(reason) << '\n'
      << "Stack:\n"
      << FormatFrames(frames);
  out.flush();
  // The stream state after the flush separates kWritten from kWriteFailed.
  return out ? TCrashDumpResult::kWritten : TCrashDumpResult::kWriteFailed;
}

std::string CrashReportText(TCrashDumpResult result) {
  switch (result) {
    case TCrashDumpResult::kWritten:
      return Tr("ui", "Дамп сохранен в %1").arg(kCrashDumpFile).toStdString();
    case TCrashDumpResult::kCannotCreate:
      return Tr("ui", "Ошибка создания диагностического файла %1")
          .arg(kCrashDumpFile)
          .toStdString();
    case TCrashDumpResult::kWriteFailed:
      break;
  }
  // Reached for kWriteFailed and for any value outside the enum.
  return Tr("ui", "Ошибка сохранения").toStdString();
}

int RunCrashReport(int argc, char** argv) {
  // Otherwise a crash inside the helper would start yet another helper.
  UninstallCrashHandler();
  // Fewer than the four expected arguments give not-written at once, with no box shown.
  if (argc < 5) return kCrashDumpNotWritten;
  const std::optional<bool> preset = PresetAnswer();
  std::unique_ptr<QApplication> application;
  if (!preset) {
    // The QApplication is created only when a box will be shown, so a preset answer needs no
    // display.
    application = std::make_unique<QApplication>(argc, argv);
    // The language the program was speaking: it hands it on in RIRADEVIR_LANG.
    InstallStartupLanguage(*application, argc, argv);
  }
  const bool write =
      preset ? *preset
             : ShowMessage({nullptr, QMessageBox::Critical, Tr("ui", "Неустранимая ошибка"),
                            Tr("ui", "Приложение умирает, записать дамп?"),
                            QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
  if (!write) return kCrashDumpNotWritten;

  // argv[2], argv[3] and argv[4] are the reason, the stack file and the map file, in the order
  // RunHelper passes them.
  const TCrashDumpResult result = WriteCrashDump(kCrashDumpFile, argv[2], argv[3], argv[4]);
  const std::string report = CrashReportText(result);
  std::cerr << report << std::endl;
  if (!preset)
    ShowMessage({nullptr, QMessageBox::Information, Tr("ui", "Диагностика ошибок"),
                 ToQString(report), QMessageBox::Ok});
  // kWriteFailed still returns kCrashDumpWritten, so the crashed process exits at once after the
  // helper reports a failed save.
  return result == TCrashDumpResult::kCannotCreate ? kCrashDumpNotWritten : kCrashDumpWritten;
}

}  // namespace riradevir
