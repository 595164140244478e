// bench-deps: gui
// Comparing the registers pane with a snapshot on the offscreen platform: reading a snapshot in
// which every register differs and marking all of the pane's registers (each profile's too),
// then stepping from one difference to the next (F8), which may choose another profile first.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <filesystem>
#include <fstream>

#include "bench/qt_bench_main.h"
#include "gui/commands/command_ids.h"
#include "gui/panes/registers_property_grid.h"
#include "gui/support/file_dialogs.h"
#include "logic/io_wrapper.h"
#include "logic/register_dump.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"

namespace riradevir {
namespace {

struct TComparedPane {
  TComparedPane() {
    SetUsbBackend(std::make_shared<sim::TVirtualUsbBackend>());
    std::static_pointer_cast<sim::TVirtualUsbBackend>(GetUsbBackend())->AddBoard();
    GetIOWrapper()->Connect(0, kNormalMode);
    pane.Create(&host);
    pane.LockPane(false);
    host.resize(500, 700);
    host.show();
    // A snapshot in which every readable register holds another value than the board's.
    std::vector<TRegisterDumpRow> rows = StoredRegisterValues(*GetRegistersSet());
    for (TRegisterDumpRow& row : rows)
      if (row.value) row.value = static_cast<std::uint16_t>(*row.value ^ 0x5A5A);
    SaveRegisterDumpJson(path, rows);
    SetFileDialogPresenter(
        [this](const TFileRequest&) { return QString::fromStdString(path.string()); });
  }
  std::filesystem::path path = std::filesystem::current_path() / "snapshot.json";
  QWidget host;
  CRegistersPropertyGrid pane{*GetRegistersSet()};
};

TComparedPane& Pane() {
  static TComparedPane compared;
  return compared;
}

void BM_CompareWithSnapshot(benchmark::State& state) {
  CRegistersPropertyGrid& pane = Pane().pane;
  for (auto _ : state) {
    pane.OnCommand(cmd::kClearRegisterComparison);
    pane.OnCommand(cmd::kCompareRegisterSnapshot);
    QApplication::processEvents();
  }
  state.counters["marked"] = pane.DifferenceCount().value_or(-1);
}
BENCHMARK(BM_CompareWithSnapshot)->Unit(benchmark::kMillisecond);

void BM_StepToNextDifference(benchmark::State& state) {
  CRegistersPropertyGrid& pane = Pane().pane;
  pane.OnCommand(cmd::kCompareRegisterSnapshot);
  for (auto _ : state) {
    pane.OnCommand(cmd::kNextDifference);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_StepToNextDifference)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace riradevir

int main(int argc, char** argv) {
  return riradevir::bench::RunQtBenchmarks(argc, argv, "comparison_bench");
}
