/*
 * Puts a register snapshot back on the board in two calls. PlanRestore places every entry on the
 * chip map, keeps the readable and writable ones that have a value in write order, and counts the
 * rest; it throws before any board traffic when an entry cannot be placed. RestoreRegisters reads
 * each planned register, writes only those that differ, reads them back and lists what did not
 * take its value. When a channel register must be written while LINK's on bit is set, that bit is
 * cleared first and LINK gets its final value last.
 */
#include "logic/register_restore.h"

#include <algorithm>
#include <tuple>

#include "logic/chip_ids.h"
#include "logic/chip_map.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "logic/ui_text.h"

namespace riradevir {
namespace {

constexpr char kNotOnChipMessage[] =
    UI_TEXT("ui", "В снимке есть регистр, которого нет в карте микросхемы: %1");

// The entry as the chip map places it; refuses one the map lacks or places otherwise.
TRegisterTarget PlaceEntry(const TRegisterSnapshot::TEntry& entry) {
  // Always throws; the declared return type lets `return refuse()` close the paths of a function
  // that must return a target.
  const auto refuse = [&]() -> TRegisterTarget {
    const std::string where =
        entry.name + " " + DumpChannelText(entry.channel) + " " + DumpProfileText(entry.profile);
    throw TRegisterDumpError({kNotOnChipMessage, false, {TMessageText::Literal(where)}});
  };
  const int id = FindRegisterByName(entry.name);
  if (id < 0) return refuse();
  try {
    // The snapshot's none markers become absent arguments, so PlaceRegister checks what each kind
    // of register needs; any placement it refuses is reported as the same not-on-chip error.
    const auto given = [](int number, int none) {
      return number == none ? std::nullopt : std::optional<int>(number);
    };
    return PlaceRegister(id, given(entry.channel, kCommonChannel),
                         given(entry.profile, kNoProfile));
  } catch (const TRegisterLookupError&) {
    return refuse();
  }
}

// The order of writing: what only holds values, what controls, what acts; then by address.
auto WriteOrder(const TRestoreTarget& target) {
  // Tuples compare element by element: the effect kind decides first, and the address decides only
  // within one kind.
  return std::tuple(static_cast<int>(WriteEffect(target.target.id)), target.address);
}

// A one-bit mask at the field's lowest bit; it is 0 when LINK has no such field, so the LINK
// handling below never triggers.
std::uint16_t LinkOnMask() {
  for (const TFieldInfo& field : RegisterInfo(reg::LINK).fields)
    if (field.id == fld::link_on) return static_cast<std::uint16_t>(1u << field.low);
  return 0;
}

}  // namespace

TMessageText RestoreSummary(const TRestoreReport& report) {
  const auto number = [](auto n) { return TMessageText::Literal(std::to_string(n)); };
  return {UI_TEXT("ui",
                  "Сравнено регистров: %1, записано: %2, не приняли значение: %3. Пропущено: "
                  "только для чтения %4, только для записи %5, без значения в снимке %6."),
          false,
          {number(report.compared), number(report.written), number(report.mismatches.size()),
           number(report.readOnly), number(report.writeOnly), number(report.withoutValue)}};
}

TMessageText RestoreFailure(const TRestoreReport& report) {
  return {UI_TEXT("ui", "Регистров, не принявших значение из снимка: %1."),
          false,
          {TMessageText::Literal(std::to_string(report.mismatches.size()))}};
}

TRestorePlan PlanRestore(const TRegisterSnapshot& snapshot) {
  TRestorePlan plan;
  for (const TRegisterSnapshot::TEntry& entry : snapshot.Entries()) {
    const TRegisterTarget target = PlaceEntry(entry);
    const int access = TargetAccess(target);
    // Write access is checked first, so a register with neither kind of access counts as read
    // only.
    if ((access & AccessWrite) == 0)
      ++plan.readOnly;
    else if ((access & AccessRead) == 0)
      ++plan.writeOnly;
    else if (!entry.value)
      ++plan.withoutValue;
    else
      plan.targets.push_back(
          {target, RegisterAddress(target.id, target.channel, target.profile), *entry.value});
  }
  std::ranges::sort(plan.targets, {}, [](const TRestoreTarget& t) { return WriteOrder(t); });
  return plan;
}

TRestoreReport RestoreRegisters(TRegistersSet& registers, const TRestorePlan& plan,
                                const TRestoreProgress& progress) {
  TRestoreReport report;
  report.readOnly = plan.readOnly;
  report.writeOnly = plan.writeOnly;
  report.withoutValue = plan.withoutValue;
  const auto registerOf = [&](const TRegisterTarget& target) {
    return registers.Get(target.id, target.channel, target.profile);
  };
  int done = 0;
  int total = static_cast<int>(plan.targets.size());
  const auto step = [&] {
    ++done;
    if (progress) progress(done, total);
  };

  std::vector<const TRestoreTarget*> differing;
  std::optional<std::uint16_t> linkOnBoard;
  for (const TRestoreTarget& target : plan.targets) {
    // Every planned register is read before any write; the LINK value seen here spares a second
    // read below.
    const std::uint16_t value = registerOf(target.target)->Read(false);
    if (target.target.id == reg::LINK) linkOnBoard = value;
    if (value != target.value) differing.push_back(&target);
    step();
  }
  report.compared = static_cast<int>(plan.targets.size());
  // This is counted before LINK is set aside, so a differing LINK still counts as written.
  report.written = static_cast<int>(differing.size());

  // LINK.on shuts the channels' registers to writes: it is opened for them and set last.
  const TRegister link = registers.Get(reg::LINK, kCommonChannel, kNoProfile);
  // Only a differing register placed on a channel makes LINK need opening.
  const bool channelWrites = std::ranges::any_of(
      differing, [](const TRestoreTarget* t) { return t->target.channel != kCommonChannel; });
  std::optional<std::uint16_t> linkAfter;
  if (channelWrites) {
    if (!linkOnBoard) {
      total += 1;
      linkOnBoard = link->Read(false);
      step();
    }
    if (*linkOnBoard & LinkOnMask()) {
      const auto listed = std::ranges::find(differing, reg::LINK,
                                            [](const TRestoreTarget* t) { return t->target.id; });
      // A listed, differing LINK ends with its snapshot value; otherwise the board's own value, on
      // bit included, is put back.
      linkAfter = listed != differing.end() ? (*listed)->value : *linkOnBoard;
      total += 1;
      link->Write(static_cast<std::uint16_t>(*linkOnBoard & ~LinkOnMask()));
      step();
    }
  }

  // LINK leaves the ordered writes so that it is written once, after every channel register.
  if (linkAfter)
    std::erase_if(differing, [](const TRestoreTarget* t) { return t->target.id == reg::LINK; });
  // Each remaining register costs a write and a read back, and LINK two more. Example: 10 planned,
  // 3 differing, LINK unlisted but on gives 10, then 11 after reading LINK, 12 after clearing it,
  // then 12 + 6 + 2 = 20.
  total += 2 * static_cast<int>(differing.size()) + (linkAfter ? 2 : 0);
  if (progress) progress(done, total);
  for (const TRestoreTarget* target : differing) {
    registerOf(target->target)->Write(target->value);
    step();
  }
  if (linkAfter) {
    link->Write(*linkAfter);
    step();
  }
  // A mismatch row holds the value read back; the wanted value goes beside it.
  const auto readBack = [&](const TRegister& reg, const TRegisterTarget& target,
                            std::uint16_t wanted) {
    const std::uint16_t value = reg->Read(false);
    step();
    if (value != wanted)
      report.mismatches.push_back(
          {{RegisterName(target.id), target.channel, target.profile, reg->GetAddress(), value},
           wanted});
  };
  for (const TRestoreTarget* target : differing)
    readBack(registerOf(target->target), target->target, target->value);
  // A LINK the snapshot does not list gets its own value back, and is checked as well.
  if (linkAfter) readBack(link, {reg::LINK, kCommonChannel, kNoProfile}, *linkAfter);
  return report;
}

}  // namespace riradevir
