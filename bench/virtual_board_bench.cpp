// One register read and a full register read through the board wrapper on the virtual board
// that `virtual="1"` gives (no delays, no transfer record, no log): the C++ side of
// bench/python_bench.py, which times the same through the Python module.
#include <benchmark/benchmark.h>

#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "logic/register_lookup.h"
#include "logic/registers_set.h"
#include "logic/usb_backend.h"
#include "sim/startup_backend.h"

namespace riradevir {
namespace {

class TVirtualConnection {
 public:
  TVirtualConnection() : wrapper_(GetIOWrapper()) {
    SetUsbBackend(sim::MakeVirtualUsbBackend("1"));
    wrapper_->Connect(ChooseDevice(*wrapper_, kNormalMode, std::nullopt), kNormalMode);
  }
  ~TVirtualConnection() { wrapper_->Disconnect(); }

 private:
  std::shared_ptr<TIOWrapper> wrapper_;
};

void BM_VirtualRegisterRead(benchmark::State& state) {
  TVirtualConnection connection;
  const auto reg = GetRegistersSet()->Get(FindRegister("SEL_REG"), kCommonChannel, kNoProfile);
  for (auto _ : state) benchmark::DoNotOptimize(reg->Read(false));
}
BENCHMARK(BM_VirtualRegisterRead)->Unit(benchmark::kMicrosecond);

void BM_VirtualDump(benchmark::State& state) {
  TVirtualConnection connection;
  for (auto _ : state) benchmark::DoNotOptimize(ReadAllRegisters(*GetRegistersSet()));
}
BENCHMARK(BM_VirtualDump)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace riradevir

BENCHMARK_MAIN();
