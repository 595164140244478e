// Building the register set, and one register read and write through the layer I/O with
// the file log on and a USB device that answers at once.
#include <benchmark/benchmark.h>


#include "logic/register.h"
#include "logic/registers_set.h"
#include "bench/board_link.h"

namespace riradevir {
namespace {

void BM_BuildRegistersSet(benchmark::State& state) {
  for (auto _ : state) {
    TRegistersSet set;
    benchmark::DoNotOptimize(set.Size());
  }
}
BENCHMARK(BM_BuildRegistersSet)->Unit(benchmark::kMicrosecond);

void BM_RegisterRead(benchmark::State& state) {
  bench::TBoardLink link;
  const auto reg = GetRegistersSet()->Get(2, -1, -1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(reg->Read(false));
  }
}
BENCHMARK(BM_RegisterRead)->Unit(benchmark::kMicrosecond);

void BM_RegisterWrite(benchmark::State& state) {
  bench::TBoardLink link;
  const auto reg = GetRegistersSet()->Get(2, -1, -1);
  std::uint16_t value = 0;
  for (auto _ : state) {
    reg->Write(++value);
  }
}
BENCHMARK(BM_RegisterWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace riradevir

BENCHMARK_MAIN();
