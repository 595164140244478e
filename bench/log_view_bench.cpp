// bench-deps: gui
// What the event-log view costs board traffic. A register read (command and reply, two USB
// transfers, each logged) through the layer with the file log on, the interface's event loop
// run after every read: without the view, and with the view attached and on screen (taking
// news every 50 ms and repainting). Then the same reads during a burst of 100,000 records
// written by another thread, and the view taking in such a burst.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "bench/board_link.h"
#include "eventlog/event_log.h"
#include "gui/views/log_table_model.h"
#include "gui/views/log_view.h"
#include "logic/chip_ids.h"
#include "logic/register.h"
#include "logic/registers_set.h"

namespace riradevir {
namespace {

constexpr int kBurstRecords = 100000;
constexpr double kTransfersPerRead = 2;

const std::string kPosition = MakeLogPosition("logic/io_wrapper.cpp", 1);

// The log view in a window on the (offscreen) screen, when asked for.
struct TShownView {
  explicit TShownView(bool on) {
    if (!on) return;
    view = std::make_unique<CLogView>();
    view->resize(900, 400);
    view->show();
  }
  std::unique_ptr<CLogView> view;
};

TRegister ReadableRegister() {
  return GetRegistersSet()->Get(reg::SEL_REG, kCommonChannel, kNoProfile);
}

void ReadAndRunEvents(const TRegister& reg) {
  benchmark::DoNotOptimize(reg->Read(false));
  QCoreApplication::processEvents();
}

void ReportPerTransfer(benchmark::State& state, double reads) {
  state.counters["per_transfer"] = benchmark::Counter(
      reads * kTransfersPerRead, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arg: 0 without the view, 1 with it.
void BM_RegisterRead(benchmark::State& state) {
  bench::TBoardLink link;
  TShownView shown(state.range(0) != 0);
  const TRegister reg = ReadableRegister();
  for (auto _ : state) ReadAndRunEvents(reg);
  ReportPerTransfer(state, static_cast<double>(state.iterations()));
  if (shown.view) state.counters["rows"] = shown.view->Model()->rowCount();
}
BENCHMARK(BM_RegisterRead)->Arg(0)->Arg(1)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

// Arg: 0 without the view, 1 with it. Each iteration: another thread writes one burst of
// kBurstRecords info records (to the log file as well) while the interface thread reads the
// register and runs its events until the burst is over; the time is that of the reads.
void BM_RegisterReadDuringABurst(benchmark::State& state) {
  bench::TBoardLink link;
  TShownView shown(state.range(0) != 0);
  const TRegister reg = ReadableRegister();
  double reads = 0;
  double readSeconds = 0;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread writer([&done] {
      for (int i = 0; i < kBurstRecords; ++i) {
        WriteLogRecord(LogLevel::Info, "io_wrapper", kPosition, "burst record");
      }
      done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!done) {
      ReadAndRunEvents(reg);
      ++reads;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    readSeconds += spent.count();
    state.SetIterationTime(spent.count());
    writer.join();
  }
  state.counters["reads"] = reads;
  state.counters["per_transfer_us"] = readSeconds * 1e6 / (reads * kTransfersPerRead);
}
BENCHMARK(BM_RegisterReadDuringABurst)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The interface thread's share of a burst: the view takes in 100,000 new records (the
// newest 10,000 stay) and repaints.
void BM_ViewTakesInABurst(benchmark::State& state) {
  bench::TBoardLink link;
  TShownView shown(true);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kBurstRecords; ++i) {
      WriteLogRecord(LogLevel::Debug, "io_layer", kPosition, "W 10 00 02");
    }
    state.ResumeTiming();
    shown.view->Pull();
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = shown.view->Model()->rowCount();
}
BENCHMARK(BM_ViewTakesInABurst)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace riradevir

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
