// fuzz-deps: gui
// A damaged ./locals.ini: whatever its bytes, the command-bar state, the board options and
// the window's layout are restored without a crash, the restored options stay within what
// their rows can show, and the command-bar state written back reads back the same.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QSettings>
#include <QToolBar>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "eventlog/event_log.h"
#include "gui/commands/command_bar_state.h"
#include "gui/commands/command_ids.h"
#include "gui/panes/options_pane.h"
#include "gui/support/gui_saver.h"
#include "logic/io_wrapper.h"

namespace {

using namespace riradevir;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "locals.ini restore: %s\n", what);
  std::abort();
}

// Qt, the board wrapper and the options pane, made once; the files go to a folder of
// their own, which goes at exit.
struct TWorld {
  TWorld() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QApplication>(argc, argv);
    // In memory where there is such a folder: QSettings syncs every file it writes.
    const std::filesystem::path shm = "/dev/shm";
    folder = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
             ("riradevir-locals-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The wrapper starts its event log in the current directory: let it do so in ours,
    // then keep the log quiet (every disconnected setting would write a warning).
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    wrapper = GetIOWrapper();
    std::filesystem::current_path(previous);
    InitEventLog("RiraDevir", "dest=no");
    pane = std::make_unique<COptionsPane>(*wrapper);
    pane->Create(nullptr);
    bar = std::make_unique<QToolBar>();
    bar->addAction("Обновить все")->setData(cmd::kUpdateAllRegisters);
    // The frame's docks by the names the layout is stored under.
    window = std::make_unique<QMainWindow>();
    for (int id : {pane::kChannel1, pane::kChannel2, pane::kRegisters, pane::kOptions,
                   pane::kRegisterFields}) {
      auto* dock = new QDockWidget(QString::number(id), window.get());
      dock->setObjectName(QString::number(id));
      window->addDockWidget(Qt::RightDockWidgetArea, dock);
    }
  }
  ~TWorld() {
    window.reset();
    bar.reset();
    pane.reset();
    wrapper.reset();
    ResetIOWrapperForTests();
    ResetEventLogForTests();
    application.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // A new name for every file: QSettings caches what it read by file name.
  QString NextFile() {
    return QString::fromStdString(
        (folder / ("locals" + std::to_string(++files) + ".ini")).string());
  }

  int argc = 1;
  char name[5] = "fuzz";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> application;
  std::filesystem::path folder;
  std::shared_ptr<TIOWrapper> wrapper;
  std::unique_ptr<COptionsPane> pane;
  std::unique_ptr<QToolBar> bar;
  std::unique_ptr<QMainWindow> window;
  long files = 0;
};

bool IsZeroOrOne(std::int32_t value) {
  return value == 0 || value == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TWorld world;
  const QString path = world.NextFile();
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  std::optional<TCommandBarState> state;
  {
    QSettings damaged(path, QSettings::IniFormat);
    state = LoadCommandBarState(damaged);
    // Each input starts as the program does: default options in the wrapper and the pane.
    world.wrapper->ApplySettings(TBoardSettings{});
    world.pane->ReloadAfterConnect();
    RestoreSaver(damaged, "PaneOptionsState", *world.pane);
    world.window->restoreGeometry(damaged.value("Window geometry").toByteArray());
    world.window->restoreState(damaged.value("DockPane state").toByteArray());
  }
  std::filesystem::remove(path.toStdString());

  const TBoardSettings& options = world.pane->Settings();
  Check(std::isfinite(options.clockFreq) && options.clockFreq > 0, "clock frequency");
  Check(IsZeroOrOne(options.ddsControl) && IsZeroOrOne(options.modulationControl) &&
            IsZeroOrOne(options.transferMethod) && IsZeroOrOne(options.controlSignals) &&
            IsZeroOrOne(options.dacEnabled[0]) && IsZeroOrOne(options.dacEnabled[1]),
        "a choice or switch other than 0 or 1");
  Check(world.wrapper->GetSettings() == options, "the wrapper holds other options");

  if (state) {
    ApplyToolBarOptions(*world.bar, *state);
    const QString again = world.NextFile();
    {
      QSettings written(again, QSettings::IniFormat);
      SaveCommandBarState(written, *state);
    }
    {
      QSettings read(again, QSettings::IniFormat);
      Check(LoadCommandBarState(read) == state, "the command-bar state does not read back");
    }
    std::filesystem::remove(again.toStdString());
  }
  return 0;
}
