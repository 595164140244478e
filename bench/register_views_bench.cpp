// bench-deps: gui
// The register views on the offscreen platform against the virtual board without delays:
// building the registers pane, a full update (F6) with the grid refresh, a profile switch,
// one register edit; and beside them the register set's own full read without any GUI.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "gui/commands/command_ids.h"
#include "gui/panes/registers_property_grid.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/chip_map.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "bench/qt_bench_main.h"

namespace riradevir {
namespace {

// A connected virtual board for the whole run.
struct TConnectedBoard {
  TConnectedBoard() {
    SetUsbBackend(std::make_shared<sim::TVirtualUsbBackend>());
    std::static_pointer_cast<sim::TVirtualUsbBackend>(GetUsbBackend())->AddBoard();
    GetIOWrapper()->Connect(0, kNormalMode);
  }
};

TConnectedBoard& Board() {
  static TConnectedBoard board;
  return board;
}

struct TPane {
  QWidget host;
  CRegistersPropertyGrid pane{*GetRegistersSet()};
  TPane() {
    pane.Create(&host);
    pane.LockPane(false);
  }
};

void BM_SetFullReadWithoutGui(benchmark::State& state) {
  Board();
  std::vector<TRegister> registers;
  for (const auto& instance : RegisterInstances())
    registers.push_back(GetRegistersSet()->Get(instance.id, instance.channel, instance.profile));
  for (auto _ : state) {
    for (const auto& reg : registers) benchmark::DoNotOptimize(reg->Read(false));
  }
}
BENCHMARK(BM_SetFullReadWithoutGui)->Unit(benchmark::kMillisecond);

void BM_BuildRegistersPane(benchmark::State& state) {
  Board();
  for (auto _ : state) {
    TPane pane;
    benchmark::DoNotOptimize(pane.pane.Records().size());
  }
}
BENCHMARK(BM_BuildRegistersPane)->Unit(benchmark::kMillisecond);

void BM_FullUpdate(benchmark::State& state) {
  Board();
  TPane pane;
  for (auto _ : state) pane.pane.OnCommand(cmd::kUpdateAllRegisters);
}
BENCHMARK(BM_FullUpdate)->Unit(benchmark::kMillisecond);

void BM_ProfileSwitch(benchmark::State& state) {
  Board();
  TPane pane;
  auto* selector = pane.pane.ProfileSelector(0);
  selector->Expand();
  int profile = 0;
  for (auto _ : state) {
    pane.pane.Grid()->TypeText(selector, QString::number(profile));
    profile = (profile + 1) % 64;
  }
}
BENCHMARK(BM_ProfileSwitch)->Unit(benchmark::kMillisecond);

void BM_RegisterEdit(benchmark::State& state) {
  Board();
  TPane pane;
  CPropertyGridItem* row = pane.pane.Grid()->FindPath({"Общие", "SEL_REG"});
  int value = 0;
  for (auto _ : state) {
    pane.pane.Grid()->TypeText(row, QString::number(++value & 0xFFFF, 16));
  }
}
BENCHMARK(BM_RegisterEdit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace riradevir

int main(int argc, char** argv) {
  return riradevir::bench::RunQtBenchmarks(argc, argv, "views_bench");
}
