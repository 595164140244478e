#pragma once
// Register write sequences and register snapshots from Python: export_sequence() and
// save_sequence() work out what a fresh board must be written (no board needed); a snapshot
// for Board.restore() is a dump's file or what Board.dump() returned.

#include <pybind11/pybind11.h>

#include <filesystem>
#include <optional>
#include <string>

#include "logic/register_restore.h"

namespace riradevir::python {

// The (address, value) pairs, in order. ValueError for a start the rules refuse, OSError or
// FileFormatError for a configuration file that cannot be taken.
pybind11::list ExportSequence(const std::optional<std::filesystem::path>& config,
                              const std::optional<std::string>& start, std::optional<int> channel);
// The same written to `path` as a C header ("c"), a text list ("text") or a batch ("batch");
// returns how many writes it holds.
std::size_t SaveSequenceFile(const std::filesystem::path& path,
                             const std::optional<std::filesystem::path>& config,
                             const std::optional<std::string>& start, std::optional<int> channel,
                             const std::string& format);

// A snapshot checked against the chip map: from a file (OSError, FileFormatError) or from a
// list of dump rows (ValueError); a register the chip lacks is refused the same way.
TRestorePlan PlanRestoreOf(const pybind11::object& snapshot);

}  // namespace riradevir::python
