// A full 64 KB firmware update against a virtual board that takes as long as a real one:
// how much time the program adds to the board's own.
//
// Modelled board (assumptions, not measurements): every USB exchange takes 1 ms (one
// full-speed frame); the flash takes a fixed time per page erase, half-page write and
// signature write. The C8051F34x data sheet gives a page erase of some tens of ms and a
// byte write of some tens of µs (a 256-byte half: roughly 10-20 ms). The virtual board
// charges one figure for every flash operation, so the benchmark runs at 10 ms and at
// 20 ms, which brackets an erase of ~20 ms and a half-page write of ~10 ms.
//
// Reported: real_ms (the update as the program runs it), modelled_ms (the sum of the
// board's delays for the packets it received), overhead = real / modelled - 1, and cpu_pct,
// the process's CPU time over the update's wall time: waiting for the board must not keep
// a core busy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <random>

#include "logic/FirmwareInterface.h"
#include "logic/FirmwareReader.h"
#include "logic/io_layer.h"
#include "sim/virtual_backend.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

using namespace std::chrono_literals;

constexpr auto kTransferDelay = 1ms;

TFirmwareImage FullImage() {
  TFirmwareImage image;
  std::mt19937 random(64);
  for (std::uint32_t at = 0x1200; at < 125 * 512; ++at)
    image.data[at] = static_cast<std::uint8_t>(random());
  for (std::uint32_t page = 9; page <= 124; ++page) image.pageUsed[page] = 1;
  image.data[125 * 512 - 5] = 0x84;
  image.data[125 * 512 - 2] = 0xFF;  // the signature goes here
  image.data[125 * 512 - 1] = 0xFF;
  return image;
}

// What the board's delays add up to for the packets it received.
std::chrono::microseconds ModelledTime(const sim::TVirtualBoard& board,
                                       std::chrono::microseconds flashDelay) {
  std::chrono::microseconds total{0};
  for (const auto& transfer : board.Transfers()) {
    if (transfer.direction != sim::TDirection::kToBoard || transfer.bytes.empty()) continue;
    total += kTransferDelay;
    const std::uint8_t code = transfer.bytes[0];
    if (code == 0x02 || code == 0x07) total += flashDelay;
    if (code == 0x03) total += flashDelay;
  }
  return total;
}

void BM_FullUpdate(benchmark::State& state) {
  const std::chrono::microseconds flashDelay = std::chrono::milliseconds(state.range(0));
  auto backend = std::make_shared<sim::TVirtualUsbBackend>();
  TScopedUsbBackend selected(backend);
  sim::TBoardConfig config;
  config.deviceCode = 0x84;
  const auto board = backend->AddBoard(config);
  board->SetTiming({.transferDelay = kTransferDelay, .flashDelay = flashDelay});
  const TFirmwareImage image = FullImage();

  std::chrono::duration<double, std::milli> real{0}, modelled{0};
  double cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetLayerIOForTests();
    board->SwitchToBootloader();
    GetLayerIO()->Open(0, kBootloaderMode);
    board->ClearTransfers();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    ProgramFirmware(*GetLayerIO(), image);
    cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    real += std::chrono::steady_clock::now() - start;

    state.PauseTiming();
    modelled += ModelledTime(*board, flashDelay);
    state.ResumeTiming();
  }
  ResetLayerIOForTests();

  const double runs = static_cast<double>(state.iterations());
  state.counters["real_ms"] = real.count() / runs;
  state.counters["modelled_ms"] = modelled.count() / runs;
  state.counters["overhead_pct"] = (real / modelled - 1.0) * 100.0;
  state.counters["cpu_pct"] = cpuSeconds * 1000.0 / real.count() * 100.0;
}

BENCHMARK(BM_FullUpdate)
    ->Arg(10)
    ->Arg(20)
    ->ArgName("flash_ms")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace riradevir

BENCHMARK_MAIN();
