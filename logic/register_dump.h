#pragma once
// Register dumps and snapshots: every register with its value, written as a table or as JSON,
// and read back in either form, so that a snapshot taken by one face (the window, the
// command-line program, a script) can be compared by any other.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "logic/message.h"
#include "logic/register_lookup.h"

namespace riradevir {

// A file or text that is not a register dump; what() says which file and what is wrong, and
// Message() keeps it for a face to translate.
class TRegisterDumpError : public TUserError {
 public:
  using TUserError::TUserError;
};

// The dump's texts: channel "1"/"2" or "-", profile "0".."63", "all" or "-", value "0x01A2"
// or "-".
std::string DumpChannelText(int channel);
std::string DumpProfileText(int profile);
std::string DumpValueText(std::optional<std::uint16_t> value);
// A register with its place, as a reader is told of it: "SYNC", "LS_CTR, канал 2",
// "Mul, канал 1, профиль 9", "Ph, канал 1, все профили".
TMessageText RegisterPlaceText(const std::string& name, int channel, int profile);

// One register as a JSON object: name, channel (1, 2 or null), profile (a number, "all" or
// null), address, value (null for none).
nlohmann::ordered_json RegisterDumpRowJson(const TRegisterDumpRow& row);
// JSON Lines: one register object a line, so that a line reader, grep and diff take it as
// well as a JSON reader (a line at a time). Reading also takes the older form, one JSON list.
void WriteRegisterDumpJson(std::ostream& out, const std::vector<TRegisterDumpRow>& rows);
// A table with a heading: NAME CHANNEL PROFILE ADDRESS VALUE.
void WriteRegisterDumpTable(std::ostream& out, const std::vector<TRegisterDumpRow>& rows);
// Writes the JSON form to a file through a temporary beside it, so that a failed write never
// leaves half a snapshot in place of an earlier one. Throws TRegisterDumpError.
void SaveRegisterDumpJson(const std::filesystem::path& path,
                          const std::vector<TRegisterDumpRow>& rows);

// The values of an earlier dump, by register (name in any case, channel, profile).
class TRegisterSnapshot {
 public:
  void Set(std::string_view name, int channel, int profile, std::optional<std::uint16_t> value);
  // The value the snapshot holds for the register; nullptr when it does not list it. A
  // listed register without a value (one that cannot be read) holds nullopt.
  const std::optional<std::uint16_t>* Find(std::string_view name, int channel, int profile) const;
  // A register the snapshot does not list, or lists with another value.
  bool Differs(const TRegisterDumpRow& row) const;
  std::size_t Size() const { return values_.size(); }

  // Every register the snapshot lists, with its name as the snapshot spells it.
  struct TEntry {
    std::string name;
    int channel;
    int profile;
    std::optional<std::uint16_t> value;
  };
  std::vector<TEntry> Entries() const;

 private:
  struct TKey {
    std::string name;  // folded case
    int channel;
    int profile;
    auto operator<=>(const TKey&) const = default;
  };
  struct TValue {
    std::string name;  // as spelt
    std::optional<std::uint16_t> value;
  };
  std::map<TKey, TValue> values_;
};

// Reads a dump in either form (JSON when it starts with '[' or '{'). A text with no register in it
// is not a dump. Throws TRegisterDumpError saying what is wrong.
TRegisterSnapshot ParseRegisterDump(std::string_view text);
// The same for a file; the error names the file.
TRegisterSnapshot ReadRegisterDumpFile(const std::filesystem::path& path);

// The rows that differ from the snapshot.
std::vector<TRegisterDumpRow> ChangedRows(const std::vector<TRegisterDumpRow>& rows,
                                          const TRegisterSnapshot& snapshot);

}  // namespace riradevir
