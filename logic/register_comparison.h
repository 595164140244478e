#pragma once
// A snapshot compared with the registers view: which records differ from it, and stepping
// from one difference to the next. Values are the view's, so nothing reaches the board.

#include "logic/register_dump.h"
#include "logic/register_record.h"

namespace riradevir {

// Marks every record that differs from the snapshot (a register it does not list, or lists
// with another value; a register that cannot be read has no value) and unmarks the others.
// Returns how many differ.
int MarkDifferences(TRegisterRecords& records, const TRegisterSnapshot& snapshot);
void ClearDifferences(TRegisterRecords& records);

// The next marked record after `from` (or the previous one before it), going round the end;
// from the start (or the end) when `from` is null. Null when none is marked.
const TRegisterRecord* NextDifference(const TRegisterRecords& records, const TRegisterRecord* from,
                                      bool forward);

}  // namespace riradevir
