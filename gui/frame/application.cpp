/*
 * Starts the program. It chooses between a console-only information run and the full window,
 * parses command-line options into a TLaunchParse, wires the USB backend, board wrapper and
 * register set into the main frame, and runs the event loop. ParseLaunchOptions() serves both runs
 * and relies on SetApplicationIdentity() having been called for the version text. Options that end
 * the run are reported through PrintAndLeave(). Hidden developer options schedule a screenshot, a
 * quit on first paint, or dock layout printing around the frame's lifetime.
 */
#include "gui/frame/application.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "gui/frame/main_frame.h"
#include "gui/support/language.h"
#include "gui/support/qt_message_log.h"
#include "gui/support/settings_file.h"
#include "gui/support/translation.h"
#include "gui/support/window_probe.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "logic/usb_backend.h"
#include "riradevir_version.h"
#include "sim/startup_backend.h"

namespace riradevir {

namespace {

// --help and --version answer without a display, a board or a log file.
bool AsksForInformationOnly(int argc, char** argv) {
  // Scans raw argv before any application object exists, so "riradevir --version" never needs a
  // display; starting at 1 skips the program path.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" ||
        argument == "-v" || argument == "--version")
      return true;
  }
  return false;
}

// Both streams are written even when one is empty, and the parse's exit code is returned
// unchanged.
int PrintAndLeave(const TLaunchParse& launch) {
  std::cout << launch.output.toStdString() << std::flush;
  std::cerr << launch.error.toStdString() << std::flush;
  return launch.exitCode;
}

}  // namespace

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName("riradevir");
  QCoreApplication::setApplicationVersion(RIRADEVIR_VERSION);
}

TLaunchParse ParseLaunchOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Tr("ui",
         "Управление отладочной платой двухканального синтезатора: регистры, настройки, профили "
         "и режимы, конфигурации, обновление микропрограммы."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption language(
      "lang",
      Tr("ui",
         "Язык интерфейса на этот запуск: ru (русский) или en (английский). Без него — "
         "выбранный в меню «Вид» → «Язык», иначе язык системы."),
      "ru|en");
  parser.addOption(language);
  // Developer options, not shown to users.
  QCommandLineOption screenshot("screenshot", Tr("ui", "Снимок главного окна в файл."), "PATH");
  screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
  QCommandLineOption quitWhenShown("quit-when-shown", Tr("ui", "Выйти, как только окно показано."));
  quitWhenShown.setFlags(QCommandLineOption::HiddenFromHelp);
  QCommandLineOption printLayout("print-layout", Tr("ui", "Печатать расположение панелей."));
  printLayout.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(screenshot);
  parser.addOption(quitWhenShown);
  parser.addOption(printLayout);
  parser.addPositionalArgument(
      "FILE", Tr("ui", "Файл конфигурации (*.ebs), загружаемый после запуска."), "[FILE]");

  TLaunchParse result;
  // Unknown options or missing values end the run with code 2 and the parser's message bound for
  // stderr.
  if (!parser.parse(arguments)) {
    result.exitNow = true;
    result.exitCode = 2;
    result.error = parser.errorText() + "\n";
    return result;
  }
  // The language is checked before help and version, so "--lang xx --help" reports the unknown
  // language with code 2 instead of printing help.
  if (parser.isSet(language) && !LanguageFromCode(parser.value(language).toStdString())) {
    result.exitNow = true;
    result.exitCode = 2;
    result.error = Tr("ui", "Неизвестный язык «%1»: ru или en.").arg(parser.value(language)) + "\n";
    return result;
  }
  if (parser.isSet(help)) {
    result.exitNow = true;
    result.output = parser.helpText();
    return result;
  }
  if (parser.isSet(version)) {
    result.exitNow = true;
    result.output =
        QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion() + "\n";
    return result;
  }
  // An unset screenshot option yields an empty value, which is how RunApplication tells that it
  // was not given.
  result.options.screenshotPath = parser.value(screenshot);
  result.options.quitWhenShown = parser.isSet(quitWhenShown);
  result.options.printLayout = parser.isSet(printLayout);
  result.options.files = parser.positionalArguments();
  return result;
}

int RunApplication(int argc, char** argv) {
  if (AsksForInformationOnly(argc, argv)) {
    // A QCoreApplication needs no display and is enough for parsing and printing.
    QCoreApplication information(argc, argv);
    SetApplicationIdentity();
    InstallStartupLanguage(information, argc, argv);
    return PrintAndLeave(ParseLaunchOptions(QCoreApplication::arguments()));
  }
  QApplication application(argc, argv);
  SetApplicationIdentity();
  InstallStartupLanguage(application, argc, argv);
  // Lets the desktop match the window to the installed entry and its icon.
  QGuiApplication::setDesktopFileName("riradevir");
  // Qt has taken its own options out; a wrong option ends the program before the board
  // wrapper opens the log.
  const TLaunchParse launch = ParseLaunchOptions(QApplication::arguments());
  if (launch.exitNow) return PrintAndLeave(launch);

  // Real boards, and a virtual one when RIRADEVIR_VIRTUAL_BOARD asks for it.
  SetUsbBackend(sim::MakeStartupUsbBackend());
  // The composition root: the one board wrapper and register set, handed to the frame.
  const std::shared_ptr<TIOWrapper> wrapper = GetIOWrapper();
  const std::shared_ptr<TRegistersSet> registers = GetRegistersSet();
  InstallQtMessageLog();
  // A relative path, so the settings file is read from and written to the directory the program
  // was started in.
  SetSettingsFileName("./locals.ini");

  std::unique_ptr<CMainFrame> frame;
  // A frame that fails to build ends the program with code 1 and its message on stderr, before any
  // window is shown.
  try {
    frame = std::make_unique<CMainFrame>(*wrapper, *registers);
  } catch (const std::exception& e) {
    std::cerr << "riradevir: " << e.what() << std::endl;
    return 1;
  }

  const TLaunchOptions& options = launch.options;
  if (!options.screenshotPath.isEmpty()) {
    // Leaves without the close handler: a screenshot must not rewrite the settings file.
    WhenFirstPainted(*frame, [&frame, path = options.screenshotPath] {
      // grab() renders the frame as painted, and the exit status reports whether the image file
      // was written.
      const bool saved = frame->grab().save(path);
      if (!saved) std::cerr << "riradevir: cannot save " << path.toStdString() << std::endl;
      QCoreApplication::exit(saved ? 0 : 1);
    });
  } else if (options.quitWhenShown) {
    // Reached only without a screenshot path, which wins when both options are given.
    WhenFirstPainted(*frame, ReportShownAndQuit);
  }
  // Watching starts before show() so the first layout is seen; the final layout is printed after
  // exec() returns.
  if (options.printLayout) WatchDockLayout(*frame);
  frame->show();
  // A configuration named on the command line (an *.ebs file opened from the desktop).
  if (!options.files.isEmpty()) {
    // A zero-delay timer loads the file once the event loop runs, after the window is shown; with
    // several files only the first is loaded, so "a.ebs b.ebs" opens a.ebs.
    QTimer::singleShot(0, frame.get(), [&frame, path = options.files.constFirst()] {
      frame->LoadConfigFile(path);
    });
  }
  const int status = application.exec();
  if (options.printLayout) PrintDockLayout("closed", *frame);
  return status;
}

}  // namespace riradevir
