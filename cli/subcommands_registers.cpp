// read, write, field and dump: registers by name through the register set.
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/arguments.h"
#include "cli/json_output.h"
#include "cli/language.h"
#include "cli/subcommands.h"
#include "logic/bit_utils.h"
#include "logic/chip_map.h"
#include "logic/register.h"
#include "logic/register_dump.h"
#include "logic/register_restore.h"
#include "logic/registers_set.h"
#include "logic/value_rules.h"

namespace riradevir::cli {
namespace {

// --channel and --profile of a register that has them.
struct TPlacement {
  std::optional<int> channel;  // 1 or 2 as typed
  std::optional<int> profile;  // as ParseProfile gives it
};

// Both options are optional; ResolveRegister decides whether a given register needs them.
void DefinePlacement(CLI::App& app, TPlacement& placement) {
  app.add_option("--channel", placement.channel, "Channel 1 or 2 (channel and profile registers)")
      ->check(ChannelNumber());
  // ProfileValue accepts a number or all.
  app.add_option("--profile", placement.profile, "Profile 0..63, or all (profile registers)")
      ->type_name("N|all")
      ->transform(ProfileValue());
}

TRegisterTarget Resolve(const std::string& nameOrId, const TPlacement& placement) {
  std::optional<int> channel;
  // Channel 1 or 2 becomes index 0 or 1; an absent channel stays absent.
  if (placement.channel) channel = *placement.channel - 1;
  return ResolveRegister(nameOrId, channel, placement.profile);
}

// access is a bit mask, and the target must share at least one bit with it; otherwise the usage
// error (exit status 2), such as "NAME cannot be written", comes before any board is opened.
void Require(const TRegisterTarget& target, int access, const char* what) {
  if ((TargetAccess(target) & access) == 0)
    throw TUsageError(RegisterName(target.id) + " cannot be " + what);
}

// Looks the register object up in the session's register set by id, channel and profile.
TRegister RegisterOf(TSession& session, const TRegisterTarget& target) {
  return session.registers.Get(target.id, target.channel, target.profile);
}

TRegisterDumpRow RowOf(const TRegisterTarget& target, const TRegister& reg,
                       std::optional<std::uint16_t> value) {
  // The value is optional, so a row can go out without one.
  return {RegisterName(target.id), target.channel, target.profile, reg->GetAddress(), value};
}

// read

struct TReadArgs {
  std::string name;
  TPlacement placement;
};

void DefineRead(CLI::App& read, TReadArgs& args) {
  read.add_option("REG", args.name, "Register name (any case) or id")
      ->required()
      ->check(RegisterValue());
  DefinePlacement(read, args.placement);
}

void PrintRegister(TSession& session, const TRegisterTarget& target) {
  const TRegister reg = RegisterOf(session, target);
  const std::uint16_t value = reg->Read(false);
  // The JSON output uses the same row form as dump.
  if (session.json)
    WriteJsonLine(session.out, RegisterDumpRowJson(RowOf(target, reg, value)));
  else
    session.out << HexWord(value) << "\n";
}

// The name and the access are checked during planning, so a wrong register fails before any
// connection.
TPlan PlanRead(const TReadArgs& args) {
  const TRegisterTarget target = Resolve(args.name, args.placement);
  Require(target, AccessRead, "read");
  return {TLink::kNormal, [target](TSession& session) { PrintRegister(session, target); }};
}

// write

struct TWriteArgs {
  // Values as the validators left them: decimal; the register's rule checks the width.
  std::vector<std::pair<std::string, std::string>> pairs;
  TPlacement placement;
};

void DefineWrite(CLI::App& write, TWriteArgs& args) {
  // Every REG and VALUE lands in one list that is grouped in pairs: index 0 checks the name and
  // index 1 turns the value into decimal text, so "0x1A2" arrives as "418".
  CLI::Option* pairs =
      write
          .add_option("REG VALUE", args.pairs, "Register name or id, then its value (0x1A2 or 418)")
          ->required()
          ->type_name("")
          ->check(RegisterValue().application_index(0))
          ->transform(UnsignedValue("register value").application_index(1));
  // Refuses an odd count rather than letting the last register take an empty value.
  RequireWholePairs(write, pairs);
  DefinePlacement(write, args.placement);
}

TPlan PlanWrite(const TWriteArgs& args) {
  // Every pair is resolved and range-checked before any write, so a bad later pair leaves the
  // board untouched.
  std::vector<std::pair<TRegisterTarget, std::uint16_t>> writes;
  for (const auto& [name, value] : args.pairs) {
    const TRegisterTarget target = Resolve(name, args.placement);
    Require(target, AccessWrite, "written");
    // After the transform the text is decimal, so std::stoul reads it as it stands; the double is
    // what CheckValue takes.
    const double number = static_cast<double>(std::stoul(value));
    CheckValue(RegisterValueRule(RegisterName(target.id)), number);
    // The cast comes only after the register's rule has accepted the number.
    writes.emplace_back(target, static_cast<std::uint16_t>(number));
  }
  return {TLink::kNormal, [writes](TSession& session) {
            // Writes go out in command-line order.
            for (const auto& [target, value] : writes) RegisterOf(session, target)->Write(value);
          }};
}

// field

struct TFieldArgs {
  std::string action;
  std::string name;
  std::string field;
  std::optional<std::string> value;
  TPlacement placement;
};

void DefineField(CLI::App& field, TFieldArgs& args) {
  field.add_option("ACTION", args.action, "get or set")
      ->required()
      ->check(CLI::IsMember({"get", "set"}));
  field.add_option("REG", args.name, "Register name or id")->required()->check(RegisterValue());
  field.add_option("FIELD", args.field, "Field name (Pr_1) or label ([5:0] Pr_1)")->required();
  field.add_option("VALUE", args.value, "The value to set");
  DefinePlacement(field, args.placement);
}

void PrintField(TSession& session, const TRegisterTarget& target, std::int32_t fieldId,
                const std::string& name) {
  const TRegister reg = RegisterOf(session, target);
  // The field's bits are turned into one unsigned number.
  const auto value = BitsToUnsigned(reg->GetField(fieldId)->Read());
  if (session.json)
    WriteJsonLine(session.out,
                  {{"register", RegisterName(target.id)}, {"field", name}, {"value", value}});
  else
    session.out << HexWord(static_cast<std::uint32_t>(value), 2) << "\n";
}

void WriteField(TSession& session, const TRegisterTarget& target, std::int32_t fieldId,
                std::uint32_t value) {
  // A register without read access skips the read below, so its other bits are whatever the
  // register object already holds.
  const TRegister reg = RegisterOf(session, target);
  // The other bits go back as the board holds them.
  if (reg->HasAccess(AccessRead)) reg->Read(false);
  reg->GetField(fieldId)->Write(BitsFromUnsigned(value));
}

TPlan PlanField(const TFieldArgs& args) {
  // set needs a VALUE and get must not have one: both "field get REG F 3" and "field set REG F"
  // are refused.
  const bool set = args.action == "set";
  if (set != args.value.has_value())
    throw TUsageError(set ? "field set needs a VALUE" : "field get takes no VALUE");
  const TRegisterTarget target = Resolve(args.name, args.placement);
  // The field is looked up within the resolved register, by name or by label.
  const TFieldInfo& info = ResolveField(target.id, args.field);
  const std::int32_t fieldId = info.id;
  if (!set) {
    Require(target, AccessRead, "read");
    // The field's name is copied into the plan so that the JSON output can label the value.
    return {TLink::kNormal, [target, fieldId, name = std::string(info.name)](TSession& session) {
              PrintField(session, target, fieldId, name);
            }};
  }
  Require(target, AccessWrite, "written");
  // The text is first read as any 32-bit unsigned value; the field's own rule then narrows it to
  // what the field can hold.
  const std::uint32_t value =
      ParseUnsigned(*args.value, std::numeric_limits<std::uint32_t>::max(), "field value");
  CheckValue(FieldValueRule(info), value);
  return {TLink::kNormal, [target, fieldId, value](TSession& session) {
            WriteField(session, target, fieldId, value);
          }};
}

// dump

struct TDumpArgs {
  std::optional<std::string> changedSince;
};

void DefineDump(CLI::App& dump, TDumpArgs& args) {
  dump.add_option("--changed-since", args.changedSince,
                  "An earlier dump (table or JSON): print only the registers that changed");
}

void PrintDump(TSession& session, const std::optional<TRegisterSnapshot>& previous) {
  // Every register is read, and the rows are then filtered against the earlier snapshot when one
  // was given.
  std::vector<TRegisterDumpRow> rows = ReadAllRegisters(session.registers);
  if (previous) rows = ChangedRows(rows, *previous);
  if (session.json)
    WriteRegisterDumpJson(session.out, rows);
  else
    WriteRegisterDumpTable(session.out, rows);
}

TPlan PlanDump(const TDumpArgs& args) {
  std::optional<TRegisterSnapshot> previous;
  // The earlier dump is read during planning, so an unreadable file fails before the board is
  // touched.
  if (args.changedSince) previous = ReadRegisterDumpFile(*args.changedSince);
  return {TLink::kNormal, [previous](TSession& session) { PrintDump(session, previous); }};
}

// restore

struct TRestoreArgs {
  std::string path;
};

void DefineRestore(CLI::App& restore, TRestoreArgs& args) {
  restore.add_option("FILE", args.path, "A snapshot: what dump prints, as a table or JSON")
      ->required();
}

void PrintRestoreReport(TSession& session, const TRestoreReport& report) {
  if (session.json) {
    auto mismatches = TJson::array();
    for (const TRestoreMismatch& mismatch : report.mismatches) {
      TJson row = RegisterDumpRowJson(mismatch.row);
      row["wanted"] = mismatch.wanted;
      mismatches.push_back(row);
    }
    // The JSON report holds the counts and every mismatch as a dump row, with the wanted value
    // added.
    WriteJsonLine(session.out, {{"compared", report.compared},
                                {"written", report.written},
                                {"read_only", report.readOnly},
                                {"write_only", report.writeOnly},
                                {"without_value", report.withoutValue},
                                {"mismatches", mismatches}});
    return;
  }
  session.out << Say(RestoreSummary(report)) << "\n";
  // When every register matched, the summary is all that is printed.
  if (report.mismatches.empty()) return;
  // Each row is formatted into a fixed 128-byte buffer; std::snprintf cuts a longer row to 127
  // characters.
  char line[128];
  // The header uses the same column widths as the rows, so the table lines up.
  std::snprintf(line, sizeof line, "%-14s %-7s %-7s %-7s %-7s %s\n", "NAME", "CHANNEL", "PROFILE",
                "ADDRESS", "WANTED", "VALUE");
  session.out << line;
  for (const TRestoreMismatch& mismatch : report.mismatches) {
    const TRegisterDumpRow& row = mismatch.row;
    std::snprintf(line, sizeof line, "%-14s %-7s %-7s %-7s %-7s %s\n", row.name.c_str(),
                  DumpChannelText(row.channel).c_str(), DumpProfileText(row.profile).c_str(),
                  HexWord(row.address).c_str(), HexWord(mismatch.wanted).c_str(),
                  DumpValueText(row.value).c_str());
    session.out << line;
  }
}

void Restore(TSession& session, const TRestorePlan& plan) {
  const TRestoreReport report = RestoreRegisters(session.registers, plan);
  PrintRestoreReport(session, report);
  // The report is printed first; any mismatch then ends the command with a user error.
  if (!report.mismatches.empty()) throw TUserError(RestoreFailure(report));
}

TPlan PlanRestoreFile(const TRestoreArgs& args) {
  // The whole snapshot is checked against the chip map before the board is touched.
  const TRestorePlan plan = PlanRestore(ReadRegisterDumpFile(args.path));
  return {TLink::kNormal, [plan](TSession& session) { Restore(session, plan); }};
}

}  // namespace

// restore is registered here alongside read, write, field and dump.
void AddRegisterSubcommands(TSubcommandSet& set, CLI::App& app) {
  set.Add(app, "read", "Read one register from the board", TReadArgs{}, DefineRead, PlanRead);
  set.Add(app, "write", "Write registers: REG VALUE [REG VALUE ...]", TWriteArgs{}, DefineWrite,
          PlanWrite);
  set.Add(app, "field", "Read or write one bit field: get|set REG FIELD [VALUE]", TFieldArgs{},
          DefineField, PlanField);
  set.Add(app, "dump", "Read every register: name, channel, profile, address, value", TDumpArgs{},
          DefineDump, PlanDump);
  set.Add(app, "restore",
          "Put a snapshot back: write the registers whose values differ, then read them back",
          TRestoreArgs{}, DefineRestore, PlanRestoreFile);
}

}  // namespace riradevir::cli
