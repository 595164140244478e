#pragma once
// A register snapshot put back on the board: every register that can be both read and written
// and whose value on the board differs from the snapshot's is written, in an order that is
// safe for the chip, then read back; what did not take its value is reported.
//
// The order comes from the chip map (WriteEffect): first the registers that only hold values
// (profiles, codes, durations), then those whose bit fields switch the chip's functions, last
// those whose write acts at once (SEL_REG starts chirp stages and switches profiles, LINK.on
// shuts out writes to the channels); each kind in address order, so a group's LOW, MID, HIGH
// go in the program's own order. Write-only registers (SWRST, CLR, T_CAPTURE, the
// all-profiles sets) are strobes or cannot be compared, and read-only ones cannot be written:
// both are passed over and counted. While LINK.on holds the channel registers, LINK is
// written with `on` cleared before them and given its own value last.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "logic/message.h"
#include "logic/register_dump.h"
#include "logic/register_lookup.h"

namespace riradevir {

class TRegistersSet;

// A register of the snapshot placed on the chip, with the value it should take.
struct TRestoreTarget {
  TRegisterTarget target;
  std::uint16_t address = 0;
  std::uint16_t value = 0;
};

// The snapshot checked whole against the chip map: the registers to compare with the board,
// in the order they would be written, and what is passed over. Throws TRegisterDumpError
// naming the first register the chip map lacks (or places elsewhere) before anything is sent.
struct TRestorePlan {
  std::vector<TRestoreTarget> targets;
  int readOnly = 0;      // listed registers the chip only reads
  int writeOnly = 0;     // listed registers that cannot be read back
  int withoutValue = 0;  // readable and writable, but listed without a value
};
TRestorePlan PlanRestore(const TRegisterSnapshot& snapshot);

struct TRestoreMismatch {
  TRegisterDumpRow row;  // the register, with the value it holds after the restore
  std::uint16_t wanted = 0;
};

struct TRestoreReport {
  int compared = 0;   // registers read from the board and compared
  int written = 0;    // of those, the ones that differed and were written
  int readOnly = 0;   // passed over
  int writeOnly = 0;  // passed over
  int withoutValue = 0;
  std::vector<TRestoreMismatch> mismatches;  // written, but read back with another value
};

// What a restore did, in a sentence every face shows.
TMessageText RestoreSummary(const TRestoreReport& report);
// The error a face reports when some register did not take its value.
TMessageText RestoreFailure(const TRestoreReport& report);

// Progress in register transfers: (done, total); the total grows once the differences are known.
using TRestoreProgress = std::function<void(int done, int total)>;

// Reads every register of the plan, writes those that differ in the plan's order, reads them
// back. Board errors are thrown as the register calls throw them.
TRestoreReport RestoreRegisters(TRegistersSet& registers, const TRestorePlan& plan,
                                const TRestoreProgress& progress = {});

}  // namespace riradevir
