// A night of scripted traffic, shortened: the board wrapper on the virtual board the program
// lists (no delays, no record of its traffic) with the file log on, round after round of a
// full register update, the three modes started and stopped on both channels and the
// board options changed, for the given number of minutes (default 1):
//   wrapper_soak_bench [MINUTES] [--benchmark_...]
// Reports the resident set and its peak after warm-up and at the end, the resident set's
// growth per hour after warm-up, and the largest Events.log and Events.log.1 seen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/soak.h"
#include "logic/chip_map.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board_setting.h"

namespace riradevir {
namespace {

double gMinutes = 1.0;

TLfmTask Chirp(int channel) {
  TLfmTask task;
  task.channel = channel;
  task.stageDuration = {10.0, 5.0, 10.0, 5.0};
  task.deviation1 = 1.0;
  task.deviation2 = 2.0;
  task.startFreq1 = 10.0;
  task.startFreq2 = 20.0;
  for (int i = 0; i < 4; ++i) task.profiles[i] = {10.0 + i, 0.0, 100.0, 0.0, (i + 1) % 4};
  return task;
}

TModulationTask Modulation(int channel, int round) {
  TModulationTask task;
  task.channel = channel;
  for (int i = 0; i < 8; ++i) {
    task.profiles.push_back({1.0 + i + round % 10, 45.0 * i, 50.0, 0.0, i});
    task.durations.push_back(30.0 + 3.0 * i);
  }
  return task;
}

void BM_WrapperSoak(benchmark::State& state) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("riradevir_soak_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto previousFolder = std::filesystem::current_path();
  std::filesystem::current_path(folder);  // the wrapper keeps Events.log in the working folder

  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  boards->AddBoard(*sim::ParseVirtualBoardSetting("1"));
  SetUsbBackend(boards);
  SetEmulationMode(false);
  ResetLayerIOForTests();
  ResetIOWrapperForTests();
  const auto wrapper = GetIOWrapper();
  wrapper->Connect(0, kNormalMode);
  std::vector<TRegister> readable;
  for (const auto& instance : RegisterInstances()) {
    auto reg = GetRegistersSet()->Get(instance.id, instance.channel, instance.profile);
    if (reg->HasAccess(AccessRead)) readable.push_back(std::move(reg));
  }

  for (auto _ : state) {
    bench::TSoak soak(gMinutes, folder / kEventLogFileName);
    int round = 0;
    do {
      try {
        for (const auto& reg : readable) benchmark::DoNotOptimize(reg->Read(false));
        for (int channel = 0; channel < 2; ++channel) {
          wrapper->StartHarmonic({channel, {10.0 + round % 7, 90.0, 75.0, 0.0, round % 64}});
          wrapper->StartModulation(Modulation(channel, round));
          wrapper->StopModulation(channel);
          wrapper->StartLfm(Chirp(channel));
          wrapper->StopLfm(channel);
          wrapper->SetDacEnabled(channel, round % 2);
        }
        wrapper->SetTransferMethod(round % 2);
        wrapper->SetControlSignals(round % 2);
      } catch (const std::exception&) {
        soak.CountError();  // a setting the board's switches refuse
      }
      ++round;
    } while (soak.Go());
    soak.Report(state);
  }

  wrapper->Disconnect();
  ResetIOWrapperForTests();
  ResetLayerIOForTests();
  SetUsbBackend(nullptr);
  std::filesystem::current_path(previousFolder);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WrapperSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace riradevir

int main(int argc, char** argv) {
  riradevir::gMinutes = riradevir::bench::TakeMinutesArgument(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
