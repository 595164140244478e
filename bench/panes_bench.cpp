// bench-deps: gui
// The parameter panes on Qt's offscreen platform: building the options pane and both channel
// panes (64 profiles each), with and without showing them, and switching a channel pane's
// mode (hide one page, show and refresh the next, lay out and paint).
//
//   build/release/bench/panes_bench

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/commands/command_ids.h"
#include "gui/panes/modes_pane.h"
#include "gui/panes/options_pane.h"
#include "logic/io_wrapper.h"
#include "bench/qt_bench_main.h"

namespace {

using namespace riradevir;

struct TPanes {
  explicit TPanes(TIOWrapper& wrapper)
      : options(wrapper), channel1(0, wrapper), channel2(1, wrapper) {
    host.resize(800, 600);
    channel1.Create(&host);
    channel2.Create(&host);
    options.Create(&host);
  }
  QWidget host;  // outlives the panes
  COptionsPane options;
  CModesPane channel1;
  CModesPane channel2;
};

void BM_BuildPanes(benchmark::State& state) {
  TIOWrapper& wrapper = *GetIOWrapper();
  for (auto _ : state) {
    auto panes = std::make_unique<TPanes>(wrapper);
    benchmark::DoNotOptimize(panes.get());
    state.PauseTiming();
    panes.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildPanes)->Unit(benchmark::kMillisecond);

// Built, laid out and painted once.
void BM_BuildAndShowPanes(benchmark::State& state) {
  TIOWrapper& wrapper = *GetIOWrapper();
  for (auto _ : state) {
    auto panes = std::make_unique<TPanes>(wrapper);
    panes->host.show();
    QApplication::processEvents();
    state.PauseTiming();
    panes.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildAndShowPanes)->Unit(benchmark::kMillisecond);

// The argument is the number of modulation rows (five grid rows each).
void BM_SwitchMode(benchmark::State& state) {
  TIOWrapper& wrapper = *GetIOWrapper();
  QWidget host;
  host.resize(640, 480);
  CModesPane pane(0, wrapper);
  pane.Create(&host);
  pane.resize(host.size());
  for (int i = 0; i < state.range(0); ++i) pane.OnCommand(cmd::kAddProfile);
  host.show();
  QApplication::processEvents();
  int next = 0;
  for (auto _ : state) {
    next = (next + 1) % 3;
    pane.ModeCombo()->setCurrentIndex(next);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SwitchMode)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return riradevir::bench::RunQtBenchmarks(argc, argv, "panes_bench");
}
