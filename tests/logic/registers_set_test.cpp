/*
 * Tests the chip's register registry: how a key's three parts pack into one number, which address
 * and access each register instance gets, which keys are refused, how many instances the built set
 * holds, and how the process-wide accessor builds its set and rebuilds it after a reset. Most
 * tests read one set built on first use. The Add test mutates its own set, so the shared one keeps
 * its full contents.
 */
#include "logic/registers_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "logic/register.h"

namespace riradevir {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The set is built on the first call and then shared by every read-only test here, so the registry
// is not rebuilt for each test.
const TRegistersSet& BuiltSet() {
  static const TRegistersSet set;
  return set;
}

TEST(RegisterKey, PacksEachPartIntoOneByte) {
  // The id goes into the low byte, the profile into the next byte and the channel into the third;
  // -1 becomes 0xFF. For example, (53, 1, 5) gives 0x35, 0x05 and 0x01, which is 0x00010535.
  EXPECT_EQ(TRegisterKey(2, -1, -1).Packed(), 0x00FFFF02);
  EXPECT_EQ(TRegisterKey(13, 0, -1).Packed(), 0x0000FF0D);
  EXPECT_EQ(TRegisterKey(53, 1, 5).Packed(), 0x00010535);
  EXPECT_EQ(TRegisterKey(58, 1, 64).Packed(), 0x0001403A);
}

TEST(RegistersSet, FindsEveryKindOfInstanceAtItsAddress) {
  struct Case {
    int id;
    int channel;
    int profile;
    std::uint16_t address;
    int access;
  };
  // Access values are bit flags, so RW is both bits together.
  constexpr int R = AccessRead, W = AccessWrite, RW = AccessRead | AccessWrite;
  const Case cases[] = {
      // common registers; 10..12 sit apart from the others
      {0, -1, -1, 0x0000, W},
      {1, -1, -1, 0x0001, R},
      {2, -1, -1, 0x0002, RW},
      {5, -1, -1, 0x0005, W},
      {9, -1, -1, 0x0009, RW},
      {10, -1, -1, 0x00E0, W},
      {12, -1, -1, 0x00E2, R},
      // channel registers
      {13, 0, -1, 0x1000, RW},
      {13, 1, -1, 0x2000, RW},
      {33, 1, -1, 0x2026, RW},
      {41, 0, -1, 0x1046, RW},
      {42, 0, -1, 0x1800, R},
      {44, 0, -1, 0x1802, R},
      {52, 1, -1, 0x2813, R},
      // the all-profiles sets are write only
      {53, 0, 64, 0x1300, W},
      {56, 0, 64, 0x1304, W},
      {58, 1, 64, 0x2306, W},
      // individual profiles
      {53, 0, 0, 0x1400, RW},
      {56, 0, 1, 0x1414, RW},
      {55, 1, 5, 0x2452, RW},
      {53, 0, 63, 0x17F0, RW},
      {58, 1, 63, 0x27F6, RW},
  };
  // Channel 1 sits 0x1000 above channel 0. Profile p's registers start 0x10 * p after 0x?400, so
  // id 53 in profile 63 lands at 0x1400 + 0x3F0 = 0x17F0.
  for (const auto& c : cases) {
    const auto reg = BuiltSet().Get(c.id, c.channel, c.profile);
    EXPECT_EQ(reg->GetAddress(), c.address) << c.id << "/" << c.channel << "/" << c.profile;
    EXPECT_EQ(reg->GetAccess(), c.access) << c.id << "/" << c.channel << "/" << c.profile;
  }
  // Each channel gets its own instance, so the two lookups return different pointers.
  EXPECT_NE(BuiltSet().Get(13, 0, -1), BuiltSet().Get(13, 1, -1));
}

TEST(RegistersSet, KeysOutsideTheMapAreNotFound) {
  struct Case {
    int id;
    int channel;
    int profile;
  };
  const Case cases[] = {
      {2, 0, -1},    // a common register asked with a channel
      {13, -1, -1},  // a channel register without one
      {13, 0, 0},    // a channel register with a profile
      {53, 0, -1},   // a profile register without a profile
      {53, 0, 65},   // past the all-profiles set
      {53, 2, 0},    // a third channel
      {59, -1, -1},  // past the last id
  };
  for (const auto& c : cases) {
    // A lookup that matches no instance throws a logic_error rather than returning null.
    EXPECT_THAT([&] { BuiltSet().Get(c.id, c.channel, c.profile); },
                ThrowsMessage<std::logic_error>(StrEq("Регистр не найден")))
        << c.id << "/" << c.channel << "/" << c.profile;
  }
}

TEST(RegistersSet, HoldsEveryRegisterOfTheChip) {
  // Ids 13..52 are the 40 channel registers. Ids 53..58 are six profile registers, each with 65
  // instances: profiles 0..63 plus the all-profiles set 64.
  EXPECT_EQ(BuiltSet().Size(), 873U);  // 13 common + 2 x (40 + 65 x 6)
}

TEST(RegistersSet, AddingATakenKeyKeepsTheFirstRegister) {
  TRegistersSet set;
  const auto first = set.Get(2, -1, -1);
  // Adding a taken key throws, and the registry keeps the first instance and its count.
  EXPECT_THAT([&] { set.Add(0x1234, AccessRead, 2, -1, -1); },
              ThrowsMessage<std::logic_error>(StrEq("Такой регистр уже есть")));
  EXPECT_EQ(set.Get(2, -1, -1), first);
  EXPECT_EQ(first->GetAddress(), 0x0002);
  EXPECT_EQ(set.Size(), 873U);

  // Id 59 is free, so Add succeeds, and both Get overloads find the instance it returns.
  const auto added = set.Add(0x1234, AccessRead, 59, -1, -1);
  EXPECT_EQ(set.Get(59, -1, -1), added);
  EXPECT_EQ(set.Get(TRegisterKey(59, -1, -1)), added);
}

TEST(RegistersSetAccessor, BuildsOnceAndKeepsTheSet) {
  // The reset drops the shared set, so the next GetRegistersSet builds a new one. The final reset
  // leaves no set behind for later tests.
  ResetRegistersSetForTests();
  const auto first = GetRegistersSet();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Size(), 873U);
  EXPECT_EQ(GetRegistersSet(), first);

  ResetRegistersSetForTests();
  EXPECT_NE(GetRegistersSet(), first);
  ResetRegistersSetForTests();
}

}  // namespace
}  // namespace riradevir
