// bench-deps: gui
// The window through a long run, shortened: the main frame on the offscreen platform,
// connected to the virtual board the program lists, with the "Сигнал" and "Журнал" views
// open and the file log on, pressing F6 (a full register update) and starting the first
// channel's mode round after round, for the given number of minutes (default 1):
//   window_soak_bench [MINUTES] [--benchmark_...]
// Reports the same figures as wrapper_soak_bench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <filesystem>
#include <memory>

#include "bench/soak.h"
#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/panes/modes_pane.h"
#include "gui/support/message_box.h"
#include "gui/support/modal_runner.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board_setting.h"
#include "bench/qt_bench_main.h"

namespace riradevir {
namespace {

double gMinutes = 1.0;

void BM_WindowSoak(benchmark::State& state) {
  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  boards->AddBoard(*sim::ParseVirtualBoardSetting("1"));
  SetUsbBackend(boards);
  SetEmulationMode(false);
  ResetLayerIOForTests();
  ResetRegistersSetForTests();
  ResetIOWrapperForTests();
  long errorBoxes = 0;
  SetMessagePresenter([&errorBoxes](const TMessage&) {
    ++errorBoxes;
    return QMessageBox::Ok;
  });
  SetModalRunner([](QDialog& dialog) {
    dialog.accept();  // the device choice: the first board
    return static_cast<int>(QDialog::Accepted);
  });

  {
    CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
    frame.resize(1400, 900);
    frame.show();
    // The two views are tabs of one group: floated, both are open and drawn at once.
    for (const int id : {pane::kSignalView, pane::kLogView}) {
      frame.Dock(id)->setFloating(true);
      frame.Dock(id)->show();
    }
    frame.OnConnect();
    QApplication::processEvents();
    QAction* updateAll = frame.Action(cmd::kUpdateAllRegisters);

    for (auto _ : state) {
      bench::TSoak soak(gMinutes, std::filesystem::current_path() / kEventLogFileName);
      do {
        updateAll->trigger();
        frame.Channel1Pane().OnCommand(cmd::kStart);
        QApplication::processEvents();
      } while (soak.Go());
      soak.Report(state);
    }
    state.counters["error_boxes"] = static_cast<double>(errorBoxes);
    frame.OnDisconnect();
  }
  SetModalRunner({});
  SetMessagePresenter({});
  ResetIOWrapperForTests();
  ResetLayerIOForTests();
}
BENCHMARK(BM_WindowSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace riradevir

int main(int argc, char** argv) {
  using namespace riradevir;
  gMinutes = bench::TakeMinutesArgument(argc, argv);
  return riradevir::bench::RunQtBenchmarks(argc, argv, "window_soak");
}
