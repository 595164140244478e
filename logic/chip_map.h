#pragma once
// The chip register map: every register with its id, address, access and bit fields, and
// the captions, groups and descriptions under which the register views show them. The
// tables live in chip_map_data.cpp; everything else here is derived from them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/chip_ids.h"
#include "logic/message.h"
#include "logic/ui_text.h"

namespace riradevir {

struct TFieldInfo {
  std::int32_t id;
  std::uint16_t low;
  std::uint16_t high;
  std::string_view name;  // the label adds the bit range: "[5:0] Pr_1"
  std::string_view description;
};

struct TRegisterInfo {
  int id;
  std::string_view name;  // the row caption; "LOW", "MID", "HIGH" inside a group
  // Common registers: the chip address; channel registers: the offset from the channel
  // base; profile registers: the offset inside the profile set.
  std::uint16_t address;
  int access;  // profile registers: of profiles 0..63 (the all-profiles set is write only)
  std::string_view description;
  std::span<const TFieldInfo> fields;  // in build order
};

// Three registers holding bits 15..0, 31..16 and 47..32 of one wider quantity.
struct TGroupInfo {
  std::string_view name;
  std::string_view description;
  int lowId;  // the members are lowId (LOW), lowId + 1 (MID), lowId + 2 (HIGH)
};

// The tables, each in id order.
std::span<const TRegisterInfo> CommonRegisters();
std::span<const TRegisterInfo> ChannelRegisters();
std::span<const TRegisterInfo> ProfileRegisters();
std::span<const TGroupInfo> RegisterGroups();

constexpr int kChannelCount = 2;
// The profile selector sits after this register in a channel's display order.
constexpr int kProfilesAfterRegisterId = reg::LS_dF2_LOW + kGroupHigh;

// Throws "Регистр не найден" for an id outside the map.
const TRegisterInfo& RegisterInfo(int id);
// The group that has this register as a member, or nullptr.
const TGroupInfo* FindGroupOf(int registerId);

// The name a register goes by outside the grid: its caption, or for a member of a group the
// group's name joined to the caption ("LS_F1_LOW", "dPh_HIGH"). Throws "Регистр не найден".
std::string RegisterName(int id);
// The register of that name, compared without regard to case; -1 when there is none.
int FindRegisterByName(std::string_view name);

// Addresses. Throw "channel number is invalid" for a channel other than 0 or 1 and
// "Регистр не найден" for a profile index outside 0..64.
std::uint16_t ChannelBase(int channel);
std::uint16_t ProfileBase(int channel, int profile);
// The chip address of a register placed on a channel and a profile (kCommonChannel and
// kNoProfile where its kind takes none). Throws as ChannelBase and ProfileBase.
std::uint16_t RegisterAddress(int id, int channel, int profile);

// One register of the chip as the register set holds it.
struct TRegisterInstance {
  int id;
  int channel;  // -1 for common registers
  int profile;  // -1 unless a profile register
  std::uint16_t address;
  int access;
  const TRegisterInfo* info;
};

// Every register of the chip, in the order the register set adds them: the common
// registers, then per channel its registers up to the profile selector, the profile sets
// 0..64 and the remaining registers.
std::vector<TRegisterInstance> RegisterInstances();

// The register instance at a chip address; nullptr for an address the map has no register at.
const TRegisterInstance* RegisterAt(std::uint16_t address);

// What writing a register does besides holding the value, which decides the order in which a
// register state is put back: values first, then what steers them, then what sets them going.
enum class TWriteEffect {
  kHolds,     // a value the chip uses as it runs (no bit fields): a code, a duration, a profile
  kControls,  // bit fields that switch the chip's functions (CTR, SYNC, ROUTE, LS_CTR)
  kActs,      // the write itself acts: a reset, a strobe, a start, or it shuts writes out
};
TWriteEffect WriteEffect(int registerId);

// Presentation.

struct TCategoryInfo {
  std::string_view caption;
  int channel;  // -1 for the registers common to the chip
};
// "Общие", "Канал 1", "Канал 2", in display order.
std::span<const TCategoryInfo> Categories();
// Throws "channel number is invalid" for a channel other than -1, 0 or 1.
std::string_view CategoryCaption(int channel);

constexpr std::string_view kProfileChoiceCaption = UI_TEXT("ui", "Профиль");
constexpr std::string_view kAllProfilesChoice = UI_TEXT("ui", "Все");
// The selector's entries: "Все" (the all-profiles set), then "0".."63".
std::vector<std::string> ProfileChoices();
// The profile index an entry stands for; -1 for a text that is no entry.
int ProfileOfChoice(std::string_view choice);

struct TDisplayItem {
  enum class Kind { Register, Group, ProfileSelector };
  Kind kind;
  int id;  // the register, or the LOW member of the group; unused for the selector
};
// Rows of a category in display order (channel -1 for "Общие").
std::vector<TDisplayItem> CategoryRows(int channel);
// Rows under a channel's profile selector, in display order.
std::vector<TDisplayItem> ProfileSelectorRows();

// Fields pane.

// The registers that have fields, as (id, channel) in display order.
struct TFieldRegister {
  int id;
  int channel;
};
std::vector<TFieldRegister> FieldRegisters();
// "Регистр SEL_REG"; "Регистр LS_CTR (Канал 1)" for a channel copy.
TMessageText RegisterTitle(int id, int channel);
// "[13:8] Pr_2", "[14] CMP_on".
std::string FieldLabel(const TFieldInfo& field);

enum class TFieldRowKind { Number, CheckBox, Button };
constexpr std::string_view kFieldButtonCaption = UI_TEXT("ui", "Установить");
TFieldRowKind FieldRowKind(int registerId, const TFieldInfo& field);
// A register's fields in display order: highest bits first.
std::vector<const TFieldInfo*> FieldRows(int registerId);

}  // namespace riradevir
