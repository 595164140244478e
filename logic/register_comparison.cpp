/*
 * Compares the registers view with a snapshot, using each record's current value rather than board
 * traffic, and marks each record that differs. It can also step from one marked record to the
 * next, wrapping round at either end. FindAfter is written over any iterator, so the same search
 * serves both directions when it is given reverse iterators.
 */
#include "logic/register_comparison.h"

#include <algorithm>
#include <iterator>

#include "logic/chip_map.h"
#include "logic/register.h"
#include "logic/register_lookup.h"

namespace riradevir {

int MarkDifferences(TRegisterRecords& records, const TRegisterSnapshot& snapshot) {
  int count = 0;
  for (TRegisterRecord& record : records) {
    // TargetAccess treats an all-profiles target as write-only, so such a record carries no value
    // and matches only a snapshot entry with no value.
    const bool readable = TargetAccess({record.id, record.channel, record.profile}) & AccessRead;
    // Dumps name a member of a three-word group with the group's name ("LS_F1_LOW").
    const TRegisterDumpRow row{RegisterName(record.id), record.channel, record.profile, 0,
                               readable ? std::optional(record.currentValue) : std::nullopt};
    record.difference.reset();
    const std::optional<std::uint16_t>* value =
        snapshot.Find(row.name, record.channel, record.profile);
    // A listed entry matches when both optionals are equal, so two missing values count as equal.
    if (value && *value == row.value) continue;
    // listed is true with the snapshot's value, or false when the snapshot has no entry for this
    // register.
    record.difference = value ? TSnapshotDifference{true, *value} : TSnapshotDifference{false, {}};
    ++count;
  }
  return count;
}

void ClearDifferences(TRegisterRecords& records) {
  for (TRegisterRecord& record : records) record.difference.reset();
}

namespace {

template <class Iterator>
const TRegisterRecord* FindAfter(Iterator begin, Iterator end, const TRegisterRecord* from) {
  const auto marked = [](const TRegisterRecord& record) { return record.difference.has_value(); };
  Iterator start = begin;
  if (from) {
    // When from is not in the range, start stays at end, so the first search finds nothing and the
    // second covers the whole range.
    start = std::find_if(begin, end, [from](const TRegisterRecord& r) { return &r == from; });
    if (start != end) ++start;
  }
  auto found = std::find_if(start, end, marked);
  if (found != end) return &*found;
  // This wraps round through the records up to and including from, so a sole marked record returns
  // itself.
  found = std::find_if(begin, start, marked);
  return found != start ? &*found : nullptr;
}

}  // namespace

const TRegisterRecord* NextDifference(const TRegisterRecords& records, const TRegisterRecord* from,
                                      bool forward) {
  // With reverse iterators, "after" means earlier in the list; &*found is still the element's
  // address in records.
  return forward ? FindAfter(records.begin(), records.end(), from)
                 : FindAfter(records.rbegin(), records.rend(), from);
}

}  // namespace riradevir
