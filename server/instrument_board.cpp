// The board subsystems: the board's options, and registers and fields by their chip-map names.
#include <sstream>

#include "logic/board_settings_fields.h"
#include "logic/chip_map.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/register_dump.h"
#include "logic/register_lookup.h"
#include "logic/registers_set.h"
#include "logic/value_rules.h"
#include "server/instrument.h"
#include "server/scpi_format.h"

namespace riradevir::scpi {
namespace {

// A register or a group by name, placed by the parameters from `at` on: [channel[,profile]],
// the profile a number or ALL.
struct TTarget {
  TRegisterTarget place;
  std::string name;
  bool group = false;
};

// Parameter 0 is the name, and the placement starts at index `at`: 1 for the queries, 2 or 3 when
// a value or a field name comes first. A channel or profile that is not given stays empty, and
// PlaceRegister decides what empty means. Example: SetRegister with NAME,5,2,ALL has `at` 2, so
// the channel index becomes 1 and the profile becomes kAllProfiles.
TTarget Resolve(const std::vector<TParameter>& parameters, std::size_t at) {
  TTarget target;
  target.name = Name(parameters.at(0));
  std::optional<int> channel;
  std::optional<int> profile;
  // Whole caps the client's channel number at 2, and subtracting 1 turns it into an index. A given
  // 0 therefore becomes -1 and is refused on the next line.
  if (parameters.size() > at) channel = static_cast<int>(Whole(parameters[at], 2)) - 1;
  if (channel && *channel < 0) throw TScpiError(kDataOutOfRange, "channel 1 or 2");
  if (parameters.size() > at + 1) {
    const TParameter& given = parameters[at + 1];
    if (given.kind == TParameter::TKind::kCharacter) {
      // A word in the profile position can only be ALL, the one and only choice.
      if (Choice(given, {"ALL"}) == 0) profile = kAllProfiles;
    } else {
      // A numeric profile is taken as a whole number from 0 to kProfileCount-1.
      profile = static_cast<int>(Whole(given, kProfileCount - 1));
    }
  }
  // After `at`, only a channel and a profile may follow; any further parameter is refused.
  if (parameters.size() > at + 2) throw TScpiError(kParameterNotAllowed);
  // A negative id means the name is not a register. The name is then tried as a group, which is
  // placed by its lowest register's id and marked so that reads and writes go through the group
  // calls.
  int id = FindRegister(target.name);
  if (id < 0) {
    const TGroupInfo* group = FindRegisterGroup(target.name);
    if (group == nullptr) throw TScpiError(kIllegalParameterValue, "no register " + target.name);
    id = group->lowId;
    target.group = true;
  }
  // Lookup failures are rethrown as SCPI errors, so they land in the client's error queue.
  try {
    target.place = PlaceRegister(id, channel, profile);
  } catch (const TRegisterLookupError& e) {
    throw TScpiError(kIllegalParameterValue, e.what());
  }
  return target;
}

// An access that the resolved place does not allow is reported as a settings conflict.
void Require(const TTarget& target, int access) {
  try {
    RequireAccess(target.place, access);
  } catch (const TRegisterLookupError& e) {
    throw TScpiError(kSettingsConflict, e.what());
  }
}

// Only single registers have fields. The field is named by parameter 1 and looked up within the
// resolved register id.
const TFieldInfo& FieldOf(const TTarget& target, const TParameter& given) {
  if (target.group) throw TScpiError(kIllegalParameterValue, "a group has no fields");
  try {
    return FindField(target.place.id, Name(given));
  } catch (const TRegisterLookupError& e) {
    throw TScpiError(kIllegalParameterValue, e.what());
  }
}

void AtLeast(const TCallContext& call, std::size_t count) {
  if (call.unit.parameters.size() < count) throw TScpiError(kMissingParameter);
}

const TBoardSettingField& SettingOf(const TParameter& given) {
  const TBoardSettingField* field = FindBoardSettingField(Name(given));
  if (field == nullptr) throw TScpiError(kIllegalParameterValue, "no board setting " + given.text);
  return *field;
}

}  // namespace

// Takes exactly key,value. Frequency settings are given in hertz and kept in megahertz, so a given
// 25000000 becomes 25. Other settings are booleans stored as 1.0 or 0.0. The value is
// range-checked before the wrapper sees it.
void TInstrument::SetBoardSetting(TCallContext& call) {
  AtLeast(call, 2);
  if (call.unit.parameters.size() > 2) throw TScpiError(kParameterNotAllowed);
  const TBoardSettingField& field = SettingOf(call.unit.parameters[0]);
  const TParameter& given = call.unit.parameters[1];
  const double value = field.kind == TSettingKind::Frequency ? NumberIn(given, {"HZ"}) / 1e6
                                                             : (Boolean(given) ? 1.0 : 0.0);
  if (!IsBoardSettingValue(field, value)) throw TScpiError(kDataOutOfRange, std::string(field.key));
  // Given while the board is away, a setting reaches it as it connects.
  wrapper_.SetSetting(field, value);
}

// The setting is read through OnBoard, so the board must be connected. A frequency is converted
// back from megahertz to hertz for the reply.
void TInstrument::BoardSetting(TCallContext& call) {
  AtLeast(call, 1);
  if (call.unit.parameters.size() > 1) throw TScpiError(kParameterNotAllowed);
  const TBoardSettingField& field = SettingOf(call.unit.parameters[0]);
  double value = 0;
  OnBoard([&] { value = wrapper_.GetSetting(field); });
  call.response = FormatNumber(field.kind == TSettingKind::Frequency ? value * 1e6 : value);
}

void TInstrument::SetRegister(TCallContext& call) {
  AtLeast(call, 2);
  const auto& parameters = call.unit.parameters;
  // name,value[,channel[,profile]]: the placement follows the value.
  const TTarget target = Resolve(parameters, 2);
  // Write access is checked on the resolved place before the value is even read.
  Require(target, AccessWrite);
  // A single register takes 16 bits, so 70000 is refused here, while a group takes up to
  // kGroupMaximum. The value is then checked against the rule of the named register or group.
  const std::uint64_t value = Whole(parameters[1], target.group ? kGroupMaximum : 0xFFFF);
  CheckValue(target.group ? GroupValueRule(target.name) : RegisterValueRule(target.name),
             static_cast<double>(value));
  OnBoard([&] {
    if (target.group)
      WriteGroup(registers_, target.place, value);
    else
      registers_.Get(target.place.id, target.place.channel, target.place.profile)
          ->Write(static_cast<std::uint16_t>(value));
  });
}

// The form is name[,channel[,profile]], so the placement starts right after the name.
void TInstrument::Register(TCallContext& call) {
  AtLeast(call, 1);
  const TTarget target = Resolve(call.unit.parameters, 1);
  Require(target, AccessRead);
  std::uint64_t value = 0;
  OnBoard([&] {
    value = target.group
                ? ReadGroup(registers_, target.place)
                : registers_.Get(target.place.id, target.place.channel, target.place.profile)
                      ->Read(false);
  });
  call.response = std::to_string(value);
}

void TInstrument::SetField(TCallContext& call) {
  AtLeast(call, 3);
  const auto& parameters = call.unit.parameters;
  const TTarget target = Resolve(parameters, 3);
  // The form is name,field,value[,channel[,profile]]. The field is resolved before access is
  // checked, so an unknown field or a group name is reported before any access conflict.
  const TFieldInfo& field = FieldOf(target, parameters[1]);
  Require(target, AccessWrite);
  // The value is capped at the field's own maximum before it is narrowed to 32 bits.
  const std::uint64_t value = Whole(parameters[2], FieldMaximum(field));
  OnBoard([&] { WriteField(registers_, target.place, field, static_cast<std::uint32_t>(value)); });
}

void TInstrument::Field(TCallContext& call) {
  AtLeast(call, 2);
  const auto& parameters = call.unit.parameters;
  // The form is name,field[,channel[,profile]], so the placement starts at index 2.
  const TTarget target = Resolve(parameters, 2);
  const TFieldInfo& field = FieldOf(target, parameters[1]);
  Require(target, AccessRead);
  std::uint32_t value = 0;
  OnBoard([&] { value = ReadField(registers_, target.place, field); });
  call.response = std::to_string(value);
}

void TInstrument::Dump(TCallContext& call) {
  // Takes no parameters. All registers are read in one board call, written as JSON and returned as
  // a definite-length block.
  if (!call.unit.parameters.empty()) throw TScpiError(kParameterNotAllowed);
  std::vector<TRegisterDumpRow> rows;
  OnBoard([&] { rows = ReadAllRegisters(registers_); });
  std::ostringstream json;
  WriteRegisterDumpJson(json, rows);
  call.response = DefiniteBlock(json.str());
}

}  // namespace riradevir::scpi
