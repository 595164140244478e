// Addresses, build order and presentation derived from the chip map's tables.
#include "logic/chip_map.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <unordered_map>

#include "logic/messages.h"
#include "logic/register.h"
#include "logic/text_case.h"
#include "logic/ui_text.h"

namespace riradevir {

namespace {

// This order is the display order that Categories returns; CategoryCaption searches it by channel,
// with -1 for the common registers.
constexpr TCategoryInfo kCategories[] = {{UI_TEXT("ui", "Общие"), kCommonChannel},
                                         {UI_TEXT("ui", "Канал 1"), 0},
                                         {UI_TEXT("ui", "Канал 2"), 1}};

// Marked noreturn so RegisterInfo can end with this call and no return statement.
[[noreturn]] void ThrowNotFound() {
  throw std::logic_error(kRegisterNotFoundMessage);
}

void CheckChannel(int channel) {
  if (channel != 0 && channel != 1) throw std::logic_error("channel number is invalid");
}

const TRegisterInfo* FindIn(std::span<const TRegisterInfo> table, int id) {
  for (const auto& info : table) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

// A group shows as one row where its LOW member would stand; MID and HIGH live inside it.
void AppendRows(std::span<const TRegisterInfo> table, std::vector<TDisplayItem>& rows) {
  // A register outside any group gives a Register row. Of a group's three members only the LOW one
  // gives a Group row, so ids 28, 29 and 30 of a group with lowId 28 yield a single row with id
  // 28.
  for (const auto& info : table) {
    const TGroupInfo* group = FindGroupOf(info.id);
    if (group == nullptr) {
      rows.push_back({TDisplayItem::Kind::Register, info.id});
    } else if (group->lowId == info.id) {
      rows.push_back({TDisplayItem::Kind::Group, info.id});
    }
  }
}

}  // namespace

const TRegisterInfo& RegisterInfo(int id) {
  // The common, channel and profile tables are searched in that order, and the first match is
  // returned.
  for (const auto table : {CommonRegisters(), ChannelRegisters(), ProfileRegisters()}) {
    if (const TRegisterInfo* info = FindIn(table, id)) return *info;
  }
  ThrowNotFound();
}

const TGroupInfo* FindGroupOf(int registerId) {
  for (const auto& group : RegisterGroups()) {
    // A group claims the ids lowId through lowId + kGroupHigh: with lowId 28, ids 28, 29 and 30
    // map to it and 31 does not.
    if (registerId >= group.lowId && registerId <= group.lowId + kGroupHigh) return &group;
  }
  return nullptr;
}

std::string RegisterName(int id) {
  const TRegisterInfo& info = RegisterInfo(id);
  const TGroupInfo* group = FindGroupOf(id);
  if (group == nullptr) return std::string(info.name);
  return std::string(group->name) + '_' + std::string(info.name);
}

int FindRegisterByName(std::string_view name) {
  for (const auto table : {CommonRegisters(), ChannelRegisters(), ProfileRegisters()}) {
    for (const auto& info : table) {
      // Each candidate's full name is built, group prefix included, so "ls_f1_low" finds the LOW
      // member; the first match in table order wins.
      if (SameTextIgnoringCase(RegisterName(info.id), name)) return info.id;
    }
  }
  return -1;
}

std::uint16_t ChannelBase(int channel) {
  CheckChannel(channel);
  return channel == 0 ? 0x1000 : 0x2000;
}

std::uint16_t ProfileBase(int channel, int profile) {
  CheckChannel(channel);
  if (profile < 0 || profile > kAllProfiles) ThrowNotFound();
  const int base = (channel == 0 ? 0x1300 : 0x2300);
  // The profile sets lie 16 addresses apart, starting 0x100 above the all-profiles set. Channel 1,
  // profile 5 gives 0x2300 + 0x100 + 16 * 5 = 0x2450, and profile 64 gives 0x2300 itself.
  return static_cast<std::uint16_t>(profile == kAllProfiles ? base : base + 0x100 + 16 * profile);
}

namespace {

std::uint16_t AddressOf(const TRegisterInfo& info, int channel, int profile) {
  // A profile takes precedence: the profile base already includes the channel. kNoProfile with a
  // real channel uses the channel base, and otherwise the table address is the chip address.
  if (profile != kNoProfile)
    return static_cast<std::uint16_t>(ProfileBase(channel, profile) + info.address);
  if (channel != kCommonChannel)
    return static_cast<std::uint16_t>(ChannelBase(channel) + info.address);
  return info.address;
}

}  // namespace

std::uint16_t RegisterAddress(int id, int channel, int profile) {
  return AddressOf(RegisterInfo(id), channel, profile);
}

std::vector<TRegisterInstance> RegisterInstances() {
  std::vector<TRegisterInstance> all;
  const auto add = [&](const TRegisterInfo& info, int channel, int profile, int access) {
    all.push_back({info.id, channel, profile, AddressOf(info, channel, profile), access, &info});
  };
  for (const auto& info : CommonRegisters()) add(info, kCommonChannel, kNoProfile, info.access);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    for (const auto& info : ChannelRegisters()) {
      add(info, channel, kNoProfile, info.access);
      // The profile sets 0..64 are inserted only after the register kProfilesAfterRegisterId. Set
      // 64, written to all profiles at once, gets AccessWrite whatever the table says.
      if (info.id != kProfilesAfterRegisterId) continue;
      for (int profile = 0; profile <= kAllProfiles; ++profile)
        for (const auto& reg : ProfileRegisters())
          add(reg, channel, profile, profile == kAllProfiles ? AccessWrite : reg.access);
    }
  }
  return all;
}

const TRegisterInstance* RegisterAt(std::uint16_t address) {
  // The map is built once on the first call. emplace keeps the first instance when two share an
  // address, and the returned pointer stays valid for the rest of the program.
  static const std::unordered_map<std::uint16_t, TRegisterInstance> byAddress = [] {
    std::unordered_map<std::uint16_t, TRegisterInstance> map;
    for (const TRegisterInstance& instance : RegisterInstances())
      map.emplace(instance.address, instance);
    return map;
  }();
  const auto found = byAddress.find(address);
  return found == byAddress.end() ? nullptr : &found->second;
}

std::span<const TCategoryInfo> Categories() {
  return kCategories;
}

std::string_view CategoryCaption(int channel) {
  for (const auto& category : kCategories) {
    if (category.channel == channel) return category.caption;
  }
  throw std::logic_error("channel number is invalid");
}

std::vector<std::string> ProfileChoices() {
  // Entry 0 is the all-profiles choice, so each numbered entry sits one place after its profile
  // number.
  std::vector<std::string> choices{std::string(kAllProfilesChoice)};
  for (int profile = 0; profile < kProfileCount; ++profile) {
    choices.push_back(std::to_string(profile));
  }
  return choices;
}

int ProfileOfChoice(std::string_view choice) {
  if (choice == kAllProfilesChoice) return kAllProfiles;
  int profile = -1;
  const auto [end, error] = std::from_chars(choice.data(), choice.data() + choice.size(), profile);
  if (error != std::errc{} || end != choice.data() + choice.size()) return -1;
  // Only the plain decimal text counts: "07" parses to 7 but differs from "7" and is refused, as
  // are "64", "-1" and "+5".
  const bool isEntry = profile >= 0 && profile < kProfileCount && std::to_string(profile) == choice;
  return isEntry ? profile : -1;
}

std::vector<TDisplayItem> CategoryRows(int channel) {
  std::vector<TDisplayItem> rows;
  if (channel == kCommonChannel) {
    AppendRows(CommonRegisters(), rows);
    return rows;
  }
  CheckChannel(channel);
  const auto table = ChannelRegisters();
  // The split is the first register whose id is past kProfilesAfterRegisterId, which relies on the
  // table being in id order; the selector row goes there.
  const auto split = std::find_if(table.begin(), table.end(), [](const TRegisterInfo& info) {
    return info.id > kProfilesAfterRegisterId;
  });
  AppendRows({table.begin(), split}, rows);
  rows.push_back({TDisplayItem::Kind::ProfileSelector, -1});
  AppendRows({split, table.end()}, rows);
  return rows;
}

std::vector<TDisplayItem> ProfileSelectorRows() {
  std::vector<TDisplayItem> rows;
  AppendRows(ProfileRegisters(), rows);
  return rows;
}

std::vector<TFieldRegister> FieldRegisters() {
  std::vector<TFieldRegister> registers;
  for (const auto& info : CommonRegisters()) {
    // Common registers are listed once with channel -1 and channel registers once per channel;
    // profile registers are not listed.
    if (!info.fields.empty()) registers.push_back({info.id, kCommonChannel});
  }
  for (int channel = 0; channel < kChannelCount; ++channel) {
    for (const auto& info : ChannelRegisters()) {
      if (!info.fields.empty()) registers.push_back({info.id, channel});
    }
  }
  return registers;
}

TMessageText RegisterTitle(int id, int channel) {
  const TMessageText name = TMessageText::Literal(std::string(RegisterInfo(id).name));
  if (channel == kCommonChannel) return {UI_TEXT("ui", "Регистр %1"), false, {name}};
  // The channel's caption comes from CategoryCaption, which throws for a channel other than -1, 0
  // or 1.
  return {UI_TEXT("ui", "Регистр %1 (%2)"),
          false,
          {name, {std::string(CategoryCaption(channel)), false, {}}}};
}

std::string FieldLabel(const TFieldInfo& field) {
  std::string label = "[";
  label += std::to_string(field.high);
  // The low bound is shown only when it differs from the high one.
  if (field.low != field.high) {
    label += ':';
    label += std::to_string(field.low);
  }
  label += "] ";
  label += field.name;
  return label;
}

TFieldRowKind FieldRowKind(int registerId, const TFieldInfo& field) {
  // Fields of a register that cannot be read back are commands: the pane offers a button.
  if (RegisterInfo(registerId).access == AccessWrite) return TFieldRowKind::Button;
  // Otherwise a single-bit field is a check box and a wider one a number.
  return field.low == field.high ? TFieldRowKind::CheckBox : TFieldRowKind::Number;
}

std::vector<const TFieldInfo*> FieldRows(int registerId) {
  std::vector<const TFieldInfo*> rows;
  for (const auto& field : RegisterInfo(registerId).fields) rows.push_back(&field);
  // stable_sort keeps table order among fields that share the same high bit.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TFieldInfo* a, const TFieldInfo* b) { return a->high > b->high; });
  return rows;
}

}  // namespace riradevir
