// The board wrapper's longest sequence (starting a chirp) and a read of every register of
// the chip, through the registers and the layer I/O with the file log on and a USB device
// that answers at once: the program's own time per USB transfer.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/board_link.h"
#include "logic/chip_map.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/registers_set.h"

namespace riradevir {
namespace {

// The wrapper keeps its log in the working folder: work in the link's folder.
class TWrapperLink {
 public:
  TWrapperLink() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(link_.Dir());
    ResetIOWrapperForTests();
    wrapper_ = GetIOWrapper();
  }
  ~TWrapperLink() {
    wrapper_.reset();
    ResetIOWrapperForTests();
    std::filesystem::current_path(previous_);
  }
  TIOWrapper& Wrapper() { return *wrapper_; }
  bench::TBoardLink& Link() { return link_; }

 private:
  bench::TBoardLink link_;
  std::filesystem::path previous_;
  std::shared_ptr<TIOWrapper> wrapper_;
};

void ReportPerTransfer(benchmark::State& state, double transfersPerIteration) {
  state.counters["transfers"] = transfersPerIteration;
  state.counters["per_transfer"] = benchmark::Counter(
      transfersPerIteration * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StartLfm(benchmark::State& state) {
  TWrapperLink link;
  TLfmTask task;
  task.stageDuration = {10.0, 5.0, 10.0, 5.0};
  task.deviation1 = 1.0;
  task.deviation2 = 2.0;
  task.startFreq1 = 10.0;
  task.startFreq2 = 20.0;
  for (int i = 0; i < 4; ++i) task.profiles[i] = {10.0 + i, 0.0, 100.0, 0.0, (i + 1) % 4};
  for (auto _ : state) {
    link.Wrapper().StartLfm(task);
  }
  ReportPerTransfer(state, 68);  // one USB write per register write
}
BENCHMARK(BM_StartLfm)->Unit(benchmark::kMicrosecond);

void BM_ReadAllRegisters(benchmark::State& state) {
  TWrapperLink link;
  std::vector<TRegister> registers;
  double transfers = 0;
  for (const auto& instance : RegisterInstances()) {
    registers.push_back(GetRegistersSet()->Get(instance.id, instance.channel, instance.profile));
    // A readable register costs a command and its reply; a write-only one is refused.
    if (registers.back()->HasAccess(AccessRead)) transfers += 2;
  }
  for (auto _ : state) {
    for (const auto& reg : registers) benchmark::DoNotOptimize(reg->Read(false));
  }
  ReportPerTransfer(state, transfers);
}
BENCHMARK(BM_ReadAllRegisters)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace riradevir

BENCHMARK_MAIN();
