// What watching for an unplugged board costs while connected and idle: the libusb backend with
// the scripted USB board (umockdev) open, the layer asked whether the board is still there as
// the window's timer asks it. Reports the time of one check, and the whole process's CPU time
// over wall time for idle seconds with the check at the window's rate (libusb's event thread
// and the scripted board included). Run under umockdev-wrapper (testing/usb_board/umockdev-run).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "logic/io_layer.h"
#include "logic/usb_libusb_backend.h"
#include "testing/process_state.h"
#include "testing/usb_board/scripted_usb_board.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

// The window's timer interval (gui/frame/main_frame.cpp).
constexpr auto kCheckInterval = std::chrono::milliseconds(250);

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The scripted board opened through the layer, as a connection opens it.
class TOpenBoard {
 public:
  TOpenBoard() : board_(bus_.AddBoard()), selected_(MakeLibusbBackend()) {
    // The open asks the bootloader information; any answer will do.
    board_.SetResponder([](const TBoardBytes&) {
      return TBoardReply{.bytes = {0, 0, 0, 0, 0, 0, 0x55, 0xAA, 0x84}};
    });
    ResetProcessState();
    GetLayerIO()->SetTimeouts(500);
    GetLayerIO()->Open(0, kNormalMode);
    if (!GetLayerIO()->IsOpen()) throw std::runtime_error("the scripted board does not open");
  }
  ~TOpenBoard() { ResetProcessState(); }

 private:
  TScriptedUsbBus bus_;
  TScriptedUsbBoard& board_;
  TScopedUsbBackend selected_;
};

void BM_OnePresenceCheck(benchmark::State& state) {
  TOpenBoard open;
  TLayerIO& layer = *GetLayerIO();
  for (auto _ : state) {
    benchmark::DoNotOptimize(layer.CheckPresent());
  }
}
BENCHMARK(BM_OnePresenceCheck)->Unit(benchmark::kMicrosecond);

// Two idle seconds per iteration with a check every 250 ms.
void BM_IdleConnectedCpu(benchmark::State& state) {
  TOpenBoard open;
  TLayerIO& layer = *GetLayerIO();
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 8; ++tick) {
      std::this_thread::sleep_for(kCheckInterval);
      if (!layer.CheckPresent()) {
        state.SkipWithError("the board went away");
        return;
      }
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    cpu += ProcessCpuSeconds() - cpuStart;
  }
  state.counters["cpu_percent_of_a_core"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
}
BENCHMARK(BM_IdleConnectedCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace riradevir

BENCHMARK_MAIN();
