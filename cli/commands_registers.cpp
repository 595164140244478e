// read, write, field and dump: registers by name through the register set.
#include <memory>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/dump.h"
#include "logic/bit_utils.h"
#include "logic/chip_map.h"
#include "logic/register.h"
#include "logic/registers_set.h"

namespace riradevir::cli {
namespace {

// Optional texts, so an option left out stays distinguishable from one that was given; matching
// them to the register is left to ResolveRegister.
struct TPlacement {
  std::optional<std::string> channel;
  std::optional<std::string> profile;
};

// Binds the options by reference, so the placement must outlive the parse; here it sits inside the
// shared argument storage.
void AddPlacement(CLI::App* app, TPlacement& placement) {
  app->add_option("--channel", placement.channel, "Channel 1 or 2 (channel and profile registers)");
  app->add_option("--profile", placement.profile, "Profile 0..63, or all (profile registers)");
}

// Returns the access bits of the target; a register that is readable and writable still counts as
// write-only when its profile is kAllProfiles.
int TargetAccess(const TRegisterTarget& target) {
  // The set that writes every profile at once cannot be read back.
  return target.profile == kAllProfiles ? AccessWrite : RegisterInfo(target.id).access;
}

// Checks the needed access bit against the target's, e.g. reading a write-only register gives the
// usage error "NAME cannot be read" at planning.
void Require(const TRegisterTarget& target, int access, const char* what) {
  if ((TargetAccess(target) & access) == 0)
    throw TUsageError(RegisterName(target.id) + " cannot be " + what);
}

TRegister RegisterOf(TSession& session, const TRegisterTarget& target) {
  return session.registers.Get(target.id, target.channel, target.profile);
}

// The value stays empty for a register that is not read, as in a dump.
TDumpRow RowOf(const TRegisterTarget& target, const TRegister& reg,
               std::optional<std::uint16_t> value) {
  return {RegisterName(target.id), target.channel, target.profile, reg->GetAddress(), value};
}

struct TReadArgs {
  std::string name;
  TPlacement placement;
};

struct TWriteArgs {
  std::vector<std::string> pairs;
  TPlacement placement;
};

struct TFieldArgs {
  std::string action;
  std::string name;
  std::string field;
  // Optional, so that its presence can be checked against the action.
  std::optional<std::string> value;
  TPlacement placement;
};

struct TDumpArgs {
  std::optional<std::string> changedSince;
};

}  // namespace

void TCommandSet::AddRegisterCommands(CLI::App& app) {
  {
    auto args = std::make_shared<TReadArgs>();
    CLI::App* read = app.add_subcommand("read", "Read one register from the board");
    read->add_option("REG", args->name, "Register name (any case) or id")->required();
    AddPlacement(read, args->placement);
    // Resolution and the access check run at planning, so an unknown or unreadable register never
    // reaches the board.
    Add(read, [args] {
      const TRegisterTarget target =
          ResolveRegister(args->name, args->placement.channel, args->placement.profile);
      Require(target, AccessRead, "read");
      return TPlannedCommand{TLink::kNormal, [target](TSession& session) {
                               const TRegister reg = RegisterOf(session, target);
                               const std::uint16_t value = reg->Read(false);
                               if (session.json)
                                 session.out << DumpRowJson(RowOf(target, reg, value)) << "\n";
                               else
                                 session.out << HexWord(value) << "\n";
                             }};
    });
  }
  {
    auto args = std::make_shared<TWriteArgs>();
    CLI::App* write = app.add_subcommand("write", "Write registers: REG VALUE [REG VALUE ...]");
    write
        ->add_option("REG VALUE", args->pairs, "Register name or id, then its value (0x1A2 or 418)")
        ->required();
    AddPlacement(write, args->placement);
    Add(write, [args] {
      // An odd count means the last register has no value, e.g. "A 1 B".
      if (args->pairs.size() % 2 != 0) throw TUsageError("write takes pairs of REG VALUE");
      std::vector<std::pair<TRegisterTarget, std::uint16_t>> writes;
      // Every pair is resolved and checked before the planned command exists, so one bad pair
      // means no register is written; values are bounded by 0xFFFF.
      for (std::size_t i = 0; i < args->pairs.size(); i += 2) {
        const TRegisterTarget target =
            ResolveRegister(args->pairs[i], args->placement.channel, args->placement.profile);
        Require(target, AccessWrite, "written");
        writes.emplace_back(target, static_cast<std::uint16_t>(ParseUnsigned(
                                        args->pairs[i + 1], 0xFFFF, "register value")));
      }
      // Writes go out in the order the pairs were given, each with the same channel and profile.
      return TPlannedCommand{TLink::kNormal, [writes](TSession& session) {
                               for (const auto& [target, value] : writes)
                                 RegisterOf(session, target)->Write(value);
                             }};
    });
  }
  {
    auto args = std::make_shared<TFieldArgs>();
    CLI::App* field =
        app.add_subcommand("field", "Read or write one bit field: get|set REG FIELD [VALUE]");
    field->add_option("ACTION", args->action, "get or set")->required();
    field->add_option("REG", args->name, "Register name or id")->required();
    field->add_option("FIELD", args->field, "Field name (Pr_1) or label ([5:0] Pr_1)")->required();
    field->add_option("VALUE", args->value, "The value to set");
    AddPlacement(field, args->placement);
    Add(field, [args] {
      if (args->action != "get" && args->action != "set")
        throw TUsageError("field takes get or set, not '" + args->action + "'");
      const bool set = args->action == "set";
      // set needs a value and get takes none; either mismatch is a usage error.
      if (set != args->value.has_value())
        throw TUsageError(set ? "field set needs a VALUE" : "field get takes no VALUE");
      const TRegisterTarget target =
          ResolveRegister(args->name, args->placement.channel, args->placement.profile);
      const TFieldInfo& info = ResolveField(target.id, args->field);
      const std::int32_t fieldId = info.id;
      // The field name is copied so that the planned command holds its own text.
      const std::string name(info.name);
      if (!set) {
        Require(target, AccessRead, "read");
        return TPlannedCommand{
            TLink::kNormal, [target, fieldId, name](TSession& session) {
              const TRegister reg = RegisterOf(session, target);
              const auto value = BitsToUnsigned(reg->GetField(fieldId)->Read());
              if (session.json)
                session.out << "{\"register\": " << JsonString(RegisterName(target.id))
                            << ", \"field\": " << JsonString(name) << ", \"value\": " << value
                            << "}\n";
              else
                session.out << HexWord(static_cast<std::uint32_t>(value), 2) << "\n";
            }};
      }
      Require(target, AccessWrite, "written");
      // The width comes from the field's bit bounds, e.g. [5:0] gives 5 - 0 + 1 = 6 bits and so
      // values up to 63.
      const std::uint32_t width = std::uint32_t{info.high} - info.low + 1;
      const std::uint32_t value = ParseUnsigned(*args->value, (1U << width) - 1, "field value");
      return TPlannedCommand{TLink::kNormal, [target, fieldId, value](TSession& session) {
                               const TRegister reg = RegisterOf(session, target);
                               // The other bits go back as the board holds them.
                               if (reg->HasAccess(AccessRead)) reg->Read(false);
                               reg->GetField(fieldId)->Write(BitsFromUnsigned(value));
                             }};
    });
  }
  {
    auto args = std::make_shared<TDumpArgs>();
    CLI::App* dump =
        app.add_subcommand("dump", "Read every register: name, channel, profile, address, value");
    dump->add_option("--changed-since", args->changedSince,
                     "An earlier dump (table or JSON): print only the registers that changed");
    Add(dump, [args] {
      std::optional<TDumpValues> previous;
      // The earlier dump is read at planning, so a missing or unreadable file fails before the
      // board is read.
      if (args->changedSince) previous = ReadDumpFile(*args->changedSince);
      return TPlannedCommand{
          TLink::kNormal, [previous](TSession& session) {
            std::vector<TDumpRow> rows;
            // Goes over every register instance in the order RegisterInstances gives; instances
            // that cannot be read keep a row but no value.
            for (const TRegisterInstance& instance : RegisterInstances()) {
              const TRegisterTarget target{instance.id, instance.channel, instance.profile};
              const TRegister reg = RegisterOf(session, target);
              std::optional<std::uint16_t> value;
              if (TargetAccess(target) & AccessRead) value = reg->Read(false);
              rows.push_back(RowOf(target, reg, value));
            }
            // With an earlier dump, only the rows that ChangedRows finds changed against it are
            // kept.
            if (previous) rows = ChangedRows(rows, *previous);
            if (session.json)
              WriteDumpJson(session.out, rows);
            else
              WriteDumpTable(session.out, rows);
          }};
    });
  }
}

}  // namespace riradevir::cli
