// The register write sequence and the snapshot restore. Export: a full chirp configuration (the
// options, a file's two channels, the chirp started on a channel) worked out on the model board
// and written as a C header (target: 5 ms at most). Restore: a snapshot put back after a series
// of changes, against the full read of every register (F6), on a virtual board whose replies
// take as long as the real link's (target: at most 1.2 times F6); "transfers" counts the packets
// each sent the board.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "logic/board_context.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "logic/mode_start.h"
#include "logic/register_dump.h"
#include "logic/register_lookup.h"
#include "logic/register_restore.h"
#include "logic/write_sequence.h"
#include "sim/startup_backend.h"
#include "sim/virtual_backend.h"

namespace riradevir {
namespace {

using namespace std::chrono_literals;

TSequenceSource FullChirp() {
  TSequenceSource source;
  source.options.clockFreq = 400.0;
  source.options.dacEnabled = {1, 1};
  for (auto& channel : source.channels) {
    for (std::size_t i = 0; i < channel.profiles.size(); ++i)
      channel.profiles[i].frequency = 1.0 + static_cast<double>(i);
    channel.lfm.deviation1 = 5.0;
    channel.lfm.deviation2 = 7.0;
    channel.lfm.correctionOn = 1;
  }
  source.start = TSequenceStart{TSignalMode::kLfm, 1};
  source.origin = TMessageText::Literal("bench.ebs");
  return source;
}

void BM_ExportFullChirpAsHeader(benchmark::State& state) {
  const TSequenceSource source = FullChirp();
  std::size_t writes = 0;
  for (auto _ : state) {
    const TWriteSequence sequence = RecordWriteSequence(source, sim::MakeFreshBoardBackend);
    std::ostringstream header;
    WriteSequence(header, sequence, TSequenceFormat::kC);
    writes = sequence.Writes().size();
    benchmark::DoNotOptimize(header.str().size());
  }
  state.counters["writes"] = static_cast<double>(writes);
}
BENCHMARK(BM_ExportFullChirpAsHeader)->Unit(benchmark::kMillisecond);

// A connected virtual board whose every reply comes `delay` after its packet.
struct TBench {
  explicit TBench(std::chrono::microseconds delay)
      : backend(std::make_shared<sim::TVirtualUsbBackend>()), board(backend->AddBoard()) {
    context = std::make_unique<TBoardContext>(backend);
    context->Wrapper().Connect(0, kNormalMode);
    board->SetTiming({.transferDelay = delay});
  }
  std::size_t TransfersSince(std::size_t before) const {
    std::size_t sent = 0;
    for (std::size_t i = before; i < board->Transfers().size(); ++i)
      sent += board->Transfers()[i].direction == sim::TDirection::kToBoard;
    return sent;
  }

  std::shared_ptr<sim::TVirtualUsbBackend> backend;
  std::shared_ptr<sim::TVirtualBoard> board;
  std::unique_ptr<TBoardContext> context;
};

void BM_ReadAllRegisters(benchmark::State& state) {
  TBench bench(std::chrono::microseconds(state.range(0)));
  std::size_t transfers = 0;
  for (auto _ : state) {
    bench.board->ClearTransfers();
    benchmark::DoNotOptimize(ReadAllRegisters(bench.context->Registers()));
    transfers = bench.TransfersSince(0);
  }
  state.counters["transfers"] = static_cast<double>(transfers);
}

// The snapshot is the chirp on channel 2; the changes a bench engineer makes before going back:
// another chirp, a tone on the other channel, two options.
void BM_RestoreAfterChanges(benchmark::State& state) {
  TBench bench(std::chrono::microseconds(state.range(0)));
  TIOWrapper& wrapper = bench.context->Wrapper();
  TRegistersSet& registers = bench.context->Registers();
  TSequenceSource source = FullChirp();
  StartChannelMode(wrapper, TSignalMode::kLfm, source.channels[1], 1);
  std::ostringstream dump;
  WriteRegisterDumpJson(dump, ReadAllRegisters(registers));
  const TRestorePlan plan = PlanRestore(ParseRegisterDump(dump.str()));
  std::size_t transfers = 0;
  int written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TChannelSetup changed = source.channels[1];
    changed.lfm.deviation1 = 9.0;
    changed.lfm.stageDuration[1] = 250.0;
    StartChannelMode(wrapper, TSignalMode::kLfm, changed, 1);
    changed.profiles[0].frequency = 33.0;
    StartChannelMode(wrapper, TSignalMode::kHarmonic, changed, 0);
    wrapper.SetDacEnabled(0, 0);
    bench.board->ClearTransfers();
    state.ResumeTiming();
    const TRestoreReport report = RestoreRegisters(registers, plan);
    transfers = bench.TransfersSince(0);
    written = report.written;
    if (!report.mismatches.empty()) state.SkipWithError("a register did not take its value");
  }
  state.counters["transfers"] = static_cast<double>(transfers);
  state.counters["written"] = written;
}

// No delay: the program's own cost; 500 us a reply: about what a board answers in over USB.
BENCHMARK(BM_ReadAllRegisters)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestoreAfterChanges)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace riradevir

BENCHMARK_MAIN();
