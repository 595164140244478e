// Several boards in one process: register reads on virtual boards without delays, one board in
// one thread against two boards, each in its own context, in two threads (items per second:
// the throughput), and one read through a context of its own against the default board's
// (BM_VirtualRegisterRead in virtual_board_bench times the default board's read too).
#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <thread>

#include "logic/board_context.h"
#include "logic/chip_ids.h"
#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/startup_backend.h"

namespace riradevir {
namespace {

// One bus of two virtual boards without delays, shared by every run.
std::shared_ptr<TUsbBackend> Bus() {
  static const auto bus = sim::MakeVirtualUsbBackend("boards=2");
  return bus;
}

// A context connected to board `device` of the bus, made on the thread that works it (as a
// script's thread opens its own board), so that its memory comes from that thread's arena.
std::unique_ptr<TBoardContext> Connected(int device) {
  auto context = std::make_unique<TBoardContext>(Bus());
  context->Wrapper().Connect(ChooseDevice(context->Wrapper(), kNormalMode, device), kNormalMode);
  return context;
}

// Each thread reads the register of its own board, as a face does: inside the board's call.
void BM_ContextRegisterRead(benchmark::State& state) {
  const auto context = Connected(state.thread_index());
  const TRegister reg = context->Registers().Get(reg::SEL_REG, kCommonChannel, kNoProfile);
  for (auto _ : state) {
    TBoardContext::TCall call(*context);
    benchmark::DoNotOptimize(reg->Read(false));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContextRegisterRead)
    ->Threads(1)
    ->Threads(2)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The same read without the call guard: what the context itself costs a read.
void BM_ContextRegisterReadBare(benchmark::State& state) {
  const auto context = Connected(0);
  const TRegister reg = context->Registers().Get(reg::SEL_REG, kCommonChannel, kNoProfile);
  for (auto _ : state) benchmark::DoNotOptimize(reg->Read(false));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContextRegisterReadBare)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace riradevir

// Every program that works boards has threads besides its main one (libusb's event thread,
// Python's, Qt's), and the C library takes its locks more cheaply while a process has only one:
// an idle thread runs throughout, so that one thread's figure is what such a program sees.
int main(int argc, char** argv) {
  std::promise<void> done;
  std::thread idle([finished = done.get_future()] { finished.wait(); });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  done.set_value();
  idle.join();
  return 0;
}
