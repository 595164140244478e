/*
 * Turns register names or ids into targets, and checks each target's channel and profile against
 * where its register lives. It then reads and writes fields and three-register groups through a
 * TRegistersSet, checking access before any board traffic. It also builds dump rows for every
 * register instance, either reading the board or using the stored values.
 */
#include "logic/register_lookup.h"

#include <charconv>

#include "logic/bit_utils.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "logic/text_case.h"

namespace riradevir {

TRegisterPlace PlaceOf(int registerId) {
  // Relies on profile register ids lying above channel register ids, and channel ids above common
  // ones, comparing against the first id of each list.
  if (registerId >= ProfileRegisters().front().id) return TRegisterPlace::kProfile;
  if (registerId >= ChannelRegisters().front().id) return TRegisterPlace::kChannel;
  return TRegisterPlace::kCommon;
}

int FindRegister(std::string_view nameOrId) {
  // A name is tried before a number, so "12" is taken as an id only when no register is named
  // "12".
  const int byName = FindRegisterByName(nameOrId);
  if (byName >= 0) return byName;
  int id = -1;
  // from_chars refuses a sign, spaces and trailing text, so "+12" and "12a" give -1.
  const auto [end, error] = std::from_chars(nameOrId.data(), nameOrId.data() + nameOrId.size(), id);
  if (nameOrId.empty() || error != std::errc() || end != nameOrId.data() + nameOrId.size())
    return -1;
  try {
    // RegisterInfo throws for an unknown id, and that becomes -1.
    return RegisterInfo(id).id;
  } catch (const std::exception&) {
    return -1;
  }
}

const TGroupInfo* FindRegisterGroup(std::string_view name) {
  for (const TGroupInfo& group : RegisterGroups())
    if (SameTextIgnoringCase(group.name, name)) return &group;
  return nullptr;
}

TRegisterTarget PlaceRegister(int registerId, std::optional<int> channel,
                              std::optional<int> profile) {
  TRegisterTarget target{registerId, kCommonChannel, kNoProfile};
  const std::string name = RegisterName(registerId);
  const TRegisterPlace place = PlaceOf(registerId);
  if (place == TRegisterPlace::kCommon) {
    if (channel || profile)
      throw TRegisterLookupError(name + " is common to the chip: it takes no channel or profile");
    return target;
  }
  if (!channel) throw TRegisterLookupError(name + " needs a channel (1 or 2)");
  // Takes the internal channel 0 or 1, which ParseChannel produces from "1" and "2".
  if (*channel != 0 && *channel != 1) throw TRegisterLookupError("channel must be 1 or 2");
  target.channel = *channel;
  if (place == TRegisterPlace::kChannel) {
    if (profile) throw TRegisterLookupError(name + " is no profile register: it takes no profile");
    return target;
  }
  if (!profile) throw TRegisterLookupError(name + " needs a profile (0..63 or all)");
  // Accepts 0 through kAllProfiles, the value that addresses all profiles at once.
  if (*profile < 0 || *profile > kAllProfiles)
    throw TRegisterLookupError("profile must be 0..63 or all");
  target.profile = *profile;
  return target;
}

int TargetAccess(const TRegisterTarget& target) {
  // A write to all profiles at once has nothing single to read back, so it counts as write-only
  // whatever the register allows.
  return target.profile == kAllProfiles ? AccessWrite : RegisterInfo(target.id).access;
}

void RequireAccess(const TRegisterTarget& target, int access) {
  if ((TargetAccess(target) & access) == 0)
    throw TRegisterLookupError(RegisterName(target.id) + " cannot be " +
                               (access == AccessRead ? "read" : "written"));
}

const TFieldInfo& FindField(int registerId, std::string_view labelOrName) {
  for (const TFieldInfo& field : RegisterInfo(registerId).fields)
    if (SameTextIgnoringCase(field.name, labelOrName) ||
        SameTextIgnoringCase(FieldLabel(field), labelOrName))
      return field;
  throw TRegisterLookupError("no field '" + std::string(labelOrName) + "' in " +
                             RegisterName(registerId));
}

std::uint32_t FieldMaximum(const TFieldInfo& field) {
  const std::uint32_t width = std::uint32_t{field.high} - field.low + 1;
  // The 32 guard avoids shifting by the full width of the word; bits 4..7 give width 4 and a
  // maximum of 15.
  return width >= 32 ? 0xFFFFFFFFU : (1U << width) - 1;
}

std::uint32_t ReadField(TRegistersSet& registers, const TRegisterTarget& target,
                        const TFieldInfo& field) {
  RequireAccess(target, AccessRead);
  const TRegister reg = registers.Get(target.id, target.channel, target.profile);
  return static_cast<std::uint32_t>(BitsToUnsigned(reg->GetField(field.id)->Read()));
}

void WriteField(TRegistersSet& registers, const TRegisterTarget& target, const TFieldInfo& field,
                std::uint32_t value) {
  RequireAccess(target, AccessWrite);
  // Rejected before any traffic, since Field::Write would refuse the wider bit vector only after
  // the register was fetched.
  if (value > FieldMaximum(field))
    throw TRegisterLookupError(std::string(field.name) + " holds at most " +
                               std::to_string(FieldMaximum(field)));
  const TRegister reg = registers.Get(target.id, target.channel, target.profile);
  // Refreshes the stored value from the board first so the field write builds on the current bits;
  // for unreadable or all-profiles targets, the stored value is used as it stands.
  if (reg->HasAccess(AccessRead) && target.profile != kAllProfiles) reg->Read(false);
  reg->GetField(field.id)->Write(BitsFromUnsigned(value));
}

std::uint64_t ReadGroup(TRegistersSet& registers, const TRegisterTarget& target) {
  RequireAccess(target, AccessRead);
  std::uint64_t value = 0;
  // A group is three consecutive register ids, with part 0 as the lowest 16 bits; words 0x0001,
  // 0x0002, 0x0003 give 0x000300020001.
  for (int part = 0; part < 3; ++part) {
    const TRegister reg = registers.Get(target.id + part, target.channel, target.profile);
    value |= std::uint64_t{reg->Read(false)} << (16 * part);
  }
  return value;
}

void WriteGroup(TRegistersSet& registers, const TRegisterTarget& target, std::uint64_t value) {
  RequireAccess(target, AccessWrite);
  if (value > kGroupMaximum) throw TRegisterLookupError("a group holds at most 48 bits");
  for (int part = 0; part < 3; ++part) {
    const TRegister reg = registers.Get(target.id + part, target.channel, target.profile);
    // The low word goes first; if a later write throws, the earlier parts stay written.
    reg->Write(static_cast<std::uint16_t>(value >> (16 * part)));
  }
}

namespace {

// Every register in the register set's order, each readable one with `value` of it.
template <class Value>
std::vector<TRegisterDumpRow> AllRegisters(const TRegistersSet& registers, Value value) {
  std::vector<TRegisterDumpRow> rows;
  const auto instances = RegisterInstances();
  rows.reserve(instances.size());
  for (const TRegisterInstance& instance : instances) {
    const TRegisterTarget target{instance.id, instance.channel, instance.profile};
    const TRegister reg = registers.Get(target.id, target.channel, target.profile);
    // Instances for which the set returns no register are left out of the rows.
    if (!reg) continue;
    std::optional<std::uint16_t> shown;
    // Unreadable targets, all-profiles ones included, get no value.
    if (TargetAccess(target) & AccessRead) shown = value(*reg);
    rows.push_back(
        {RegisterName(instance.id), instance.channel, instance.profile, reg->GetAddress(), shown});
  }
  return rows;
}

}  // namespace

std::vector<TRegisterDumpRow> ReadAllRegisters(TRegistersSet& registers) {
  // One board read per readable register, so any link error stops the whole dump.
  return AllRegisters(registers, [](TRegisterImpl& reg) { return reg.Read(false); });
}

std::vector<TRegisterDumpRow> StoredRegisterValues(const TRegistersSet& registers) {
  // No board traffic; each value is the last one sent or received.
  return AllRegisters(registers, [](const TRegisterImpl& reg) { return reg.CachedValue(); });
}

}  // namespace riradevir
