#pragma once
// Registers and fields by the names of the chip map, placed on a channel and a profile, and
// every register of the chip with its value: what a face that addresses registers by name
// (rather than through the register views) needs, decided once.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "logic/chip_ids.h"
#include "logic/chip_map.h"

namespace riradevir {

class TRegistersSet;

// A name, id, placement or value the chip map does not allow; what() says which. Nothing has
// reached the board when it is thrown.
class TRegisterLookupError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// One register of the chip: (id, channel, profile) as the register set keys it.
struct TRegisterTarget {
  int id = -1;
  int channel = kCommonChannel;
  int profile = kNoProfile;
};

enum class TRegisterPlace { kCommon, kChannel, kProfile };
TRegisterPlace PlaceOf(int registerId);

// A register by name (any case) or decimal id; -1 when there is none.
int FindRegister(std::string_view nameOrId);
// A group of three registers by name (any case, "LS_F1"); nullptr when there is none.
const TGroupInfo* FindRegisterGroup(std::string_view name);

// Places a register: a channel register needs a channel (0 or 1), a profile register a
// channel and a profile (0..63, or kAllProfiles for the set that writes every profile at
// once), a common register takes neither. Throws TRegisterLookupError otherwise.
TRegisterTarget PlaceRegister(int registerId, std::optional<int> channel,
                              std::optional<int> profile);

// AccessRead and AccessWrite of the placed register: the all-profiles set is write only.
int TargetAccess(const TRegisterTarget& target);
// Throws TRegisterLookupError ("SEL_REG cannot be written") when `access` is not allowed.
void RequireAccess(const TRegisterTarget& target, int access);

// A field of the register by its label ("[5:0] Pr_1") or name ("Pr_1"), any case. Throws
// TRegisterLookupError.
const TFieldInfo& FindField(int registerId, std::string_view labelOrName);
// The largest value a field holds.
std::uint32_t FieldMaximum(const TFieldInfo& field);

// Field access on the board. Setting one writes the other bits back as the board holds them
// (read first when the register can be read).
std::uint32_t ReadField(TRegistersSet& registers, const TRegisterTarget& target,
                        const TFieldInfo& field);
void WriteField(TRegistersSet& registers, const TRegisterTarget& target, const TFieldInfo& field,
                std::uint32_t value);

// A group's 48-bit value: its LOW, MID and HIGH members, each placed as `target` (whose id is
// the LOW member's). Writing refuses a value wider than 48 bits before anything is sent.
std::uint64_t ReadGroup(TRegistersSet& registers, const TRegisterTarget& target);
void WriteGroup(TRegistersSet& registers, const TRegisterTarget& target, std::uint64_t value);
inline constexpr std::uint64_t kGroupMaximum = (std::uint64_t{1} << 48) - 1;

// One register with its value, as a dump lists it.
struct TRegisterDumpRow {
  std::string name;  // RegisterName
  int channel;       // kCommonChannel, or 0 and 1
  int profile;       // kNoProfile, 0..63, or kAllProfiles
  std::uint16_t address;
  std::optional<std::uint16_t> value;  // none for a register that cannot be read
};

// Every register of the chip in the register set's order, each readable one read from the
// board.
std::vector<TRegisterDumpRow> ReadAllRegisters(TRegistersSet& registers);
// The same with the values the register set stored last, without board traffic.
std::vector<TRegisterDumpRow> StoredRegisterValues(const TRegistersSet& registers);

}  // namespace riradevir
