#pragma once
// The register dump: every register with its value, as a table or JSON, and the reading of an
// earlier dump in either form for `dump --changed-since`.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/json_output.h"
#include "logic/register_lookup.h"

namespace riradevir::cli {

// One register with its value, as logic/ reads every register for any face.
using TDumpRow = TRegisterDumpRow;

void WriteDumpTable(std::ostream& out, const std::vector<TDumpRow>& rows);
void WriteDumpJson(std::ostream& out, const std::vector<TDumpRow>& rows);
// One register as `read --json` prints it.
TJson DumpRowJson(const TDumpRow& row);

// (name, channel text, profile text), names in lower case, -> value text ("0x01A2", or "-"
// for no value).
using TDumpKey = std::tuple<std::string, std::string, std::string>;
using TDumpValues = std::map<TDumpKey, std::string>;
// Reads a dump written by this program in either form. Throws std::logic_error with the file
// and what is wrong in it.
TDumpValues ReadDumpFile(const std::filesystem::path& path);
// The same for the text of a dump; throws std::logic_error saying what is wrong.
TDumpValues ReadDumpText(const std::string& text);
// The rows whose value is not the one in `previous` (or that it does not list).
std::vector<TDumpRow> ChangedRows(const std::vector<TDumpRow>& rows, const TDumpValues& previous);

}  // namespace riradevir::cli
