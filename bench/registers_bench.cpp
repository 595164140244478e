// Building the register set, and one register read and write through the layer I/O with
// the file log on and a USB device that answers at once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "eventlog/event_log.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "logic/usb_fake.h"

namespace riradevir {
namespace {

void BM_BuildRegistersSet(benchmark::State& state) {
  for (auto _ : state) {
    TRegistersSet set;
    benchmark::DoNotOptimize(set.Size());
  }
}
BENCHMARK(BM_BuildRegistersSet)->Unit(benchmark::kMicrosecond);

// An open link to a recording device with the file log on, for the lifetime of one benchmark.
class TBoardLink {
 public:
  TBoardLink()
      : dir_(std::filesystem::temp_directory_path() /
             ("registers_bench_" + std::to_string(getpid()))),
        usb_(std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"0001", "Board"}})),
        backend_(usb_) {
    std::filesystem::create_directories(dir_);
    InitEventLog("RiraDevir", "dest=file://" + (dir_ / "Events.log").string());
    SetEmulationMode(false);
    usb_->SetResponder([](const TUsbPacket& packet) {
      return packet == TUsbPacket{0x00} ? TUsbPacket(9, 0) : TUsbPacket{0x12, 0x34};
    });
    ResetLayerIOForTests();
    GetLayerIO()->Open(0, kNormalMode);
  }
  ~TBoardLink() {
    ResetLayerIOForTests();
    ResetEventLogForTests();
    std::filesystem::remove_all(dir_);
  }

  // The device records every call; dropping the record now and then keeps memory flat
  // at a negligible share of the time.
  void ForgetNowAndThen() {
    if (++calls_ % 1024 == 0) usb_->ClearCalls();
  }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<TRecordingUsbDevice> usb_;
  TScopedUsbBackend backend_;
  unsigned calls_ = 0;
};

void BM_RegisterRead(benchmark::State& state) {
  TBoardLink link;
  const auto reg = GetRegistersSet()->Get(2, -1, -1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(reg->Read(false));
    link.ForgetNowAndThen();
  }
}
BENCHMARK(BM_RegisterRead)->Unit(benchmark::kMicrosecond);

void BM_RegisterWrite(benchmark::State& state) {
  TBoardLink link;
  const auto reg = GetRegistersSet()->Get(2, -1, -1);
  std::uint16_t value = 0;
  for (auto _ : state) {
    reg->Write(++value);
    link.ForgetNowAndThen();
  }
}
BENCHMARK(BM_RegisterWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace riradevir

BENCHMARK_MAIN();
