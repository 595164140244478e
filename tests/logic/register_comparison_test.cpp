/*
 * Checks how register records from the registers view are compared with a parsed snapshot.
 * MarkDifferences sets a difference on each record whose value departs from the snapshot,
 * ClearDifferences removes the marks, and NextDifference steps between marked records. Records
 * count channels from 0 while the dump counts them from 1, so record channel 0 meets dump channel
 * 1. A record the snapshot lacks is marked but not listed, while a write-only record with no value
 * in either stays unmarked.
 */
#include "logic/register_comparison.h"

#include <gtest/gtest.h>

#include <vector>

#include "logic/chip_ids.h"
#include "logic/register_lookup.h"

namespace riradevir {
namespace {

// FindRegister gives -1 for a name it does not know, which the first test guards against before
// relying on the ids.
TRegisterRecord Record(const char* name, int channel, int profile, std::uint16_t value) {
  TRegisterRecord record;
  record.id = FindRegister(name);
  record.channel = channel;
  record.profile = profile;
  record.currentValue = value;
  return record;
}

class RegisterComparison : public ::testing::Test {
 protected:
  // The records as the registers view keeps them; LS_CTR of "all profiles" cannot be read.
  TRegisterRecords records{
      Record("SEL_REG", kCommonChannel, kNoProfile, 0x0102),  // as in the snapshot
      Record("LS_F1_LOW", 0, kNoProfile, 0x0005),             // a group member, changed
      Record("Offset", 1, 9, 0x0077),                         // as in the snapshot
      Record("Offset", 1, 10, 0x0001),                        // not in the snapshot
      Record("LS_CTR", 0, kAllProfiles, 0x0000),              // write only: no value
  };
  TRegisterSnapshot snapshot = ParseRegisterDump(R"([
    {"name":"SEL_REG","channel":null,"profile":null,"address":2,"value":258},
    {"name":"LS_F1_LOW","channel":1,"profile":null,"address":1,"value":4},
    {"name":"Offset","channel":2,"profile":9,"address":1,"value":119},
    {"name":"LS_CTR","channel":1,"profile":"all","address":1,"value":null}])");

  const TRegisterRecord& At(int index) const { return *std::next(records.begin(), index); }
};

TEST_F(RegisterComparison, MarksTheRecordsThatDifferWithTheSnapshotsValue) {
  ASSERT_NE(At(1).id, -1);
  // Two marks result. LS_F1_LOW is marked (5 against 4, listed, with the snapshot value kept), and
  // so is the profile-10 Offset, which the snapshot lacks. SEL_REG 0x0102 equals 258 and Offset
  // 0x77 equals 119, so neither is marked.
  EXPECT_EQ(MarkDifferences(records, snapshot), 2);
  EXPECT_FALSE(At(0).difference);
  ASSERT_TRUE(At(1).difference);
  EXPECT_TRUE(At(1).difference->listed);
  EXPECT_EQ(At(1).difference->snapshotValue, 4);
  EXPECT_FALSE(At(2).difference);
  ASSERT_TRUE(At(3).difference);
  EXPECT_FALSE(At(3).difference->listed);
  EXPECT_FALSE(At(4).difference);

  // Marking again follows the values the view holds now.
  records.front().currentValue = 0x0103;
  std::next(records.begin())->currentValue = 0x0004;
  EXPECT_EQ(MarkDifferences(records, snapshot), 2);
  EXPECT_TRUE(At(0).difference);
  EXPECT_FALSE(At(1).difference);

  ClearDifferences(records);
  for (const TRegisterRecord& record : records) EXPECT_FALSE(record.difference);
}

TEST_F(RegisterComparison, SteppingGoesRoundTheEndBothWays) {
  // With nothing marked there is nowhere to step, whatever the direction.
  EXPECT_EQ(NextDifference(records, nullptr, true), nullptr);
  MarkDifferences(records, snapshot);
  const TRegisterRecord* first = &At(1);
  const TRegisterRecord* second = &At(3);
  struct Case {
    const TRegisterRecord* from;
    bool forward;
    const TRegisterRecord* expected;
  };
  // From nullptr, forward starts at the first mark and backward at the last. From any record, the
  // step goes to the next mark in that direction and wraps past either end, so unmarked records
  // such as At(0), At(2) and At(4) still land on a mark.
  const Case cases[] = {
      {nullptr, true, first}, {nullptr, false, second}, {&At(0), true, first},
      {first, true, second},  {second, true, first},    {&At(4), true, first},
      {first, false, second}, {second, false, first},   {&At(2), false, first},
  };
  for (const Case& c : cases) EXPECT_EQ(NextDifference(records, c.from, c.forward), c.expected);

  // One difference: stepping stays on it.
  records.pop_back();
  records.erase(std::next(records.begin(), 3));
  EXPECT_EQ(MarkDifferences(records, snapshot), 1);
  EXPECT_EQ(NextDifference(records, first, true), first);
  EXPECT_EQ(NextDifference(records, first, false), first);
}

}  // namespace
}  // namespace riradevir
