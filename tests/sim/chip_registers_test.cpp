#include "sim/chip_registers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace riradevir::sim {
namespace {

struct TAccessCase {
  std::uint16_t address;
  bool readable;
  bool writable;
};

class ChipAccess : public ::testing::TestWithParam<TAccessCase> {};

// What a read after a write shows tells the access: a readable, writable register gives
// back the value; a write-only one reads 0; a read-only one keeps its own value.
TEST_P(ChipAccess, ReadBackShowsTheAccess) {
  const TAccessCase& c = GetParam();
  TChipRegisters chip;
  const TAddressInfo info = DescribeAddress(c.address);
  EXPECT_EQ(info.readable, c.readable);
  EXPECT_EQ(info.writable, c.writable);

  const TChipWrite result = chip.Write(c.address, 0x2A5A);
  EXPECT_EQ(result, c.writable ? TChipWrite::kTaken : TChipWrite::kNotWritable);
  const std::uint16_t expected = c.readable && c.writable ? 0x2A5A : 0;
  EXPECT_EQ(chip.Read(c.address), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Map, ChipAccess,
    ::testing::Values(TAccessCase{0x0002, true, true},    // SEL_REG
                      TAccessCase{0x0005, false, true},   // CLR acts and is not kept
                      TAccessCase{0x0009, true, true},    // TC_H
                      TAccessCase{0x000A, false, false},  // gap after the common registers
                      TAccessCase{0x00E0, false, true},   // capture strobe
                      TAccessCase{0x00E1, true, false},   // SEL pin state
                      TAccessCase{0x1000, true, true},    // LS_CTR of channel 0
                      TAccessCase{0x1003, false, false},  // gap in channel 0
                      TAccessCase{0x2026, true, true},    // LS_F2 high of channel 1
                      TAccessCase{0x1013, false, false},  // gap in the LS_TPH1 group
                      TAccessCase{0x2031, true, true},    // LS_Ph2 of channel 1
                      TAccessCase{0x1046, true, true},    // LS_dF2 high
                      TAccessCase{0x1047, false, false},  //
                      TAccessCase{0x1802, true, false},   // T_dPh high
                      TAccessCase{0x1803, false, false},  //
                      TAccessCase{0x2813, true, false},   // T_out4
                      TAccessCase{0x1304, false, true},   // phase of every profile
                      TAccessCase{0x1303, false, false},  //
                      TAccessCase{0x1414, true, true},    // phase of profile 1, channel 0
                      TAccessCase{0x1407, false, false},  // gap in a profile set
                      TAccessCase{0x27F6, true, true},    // offset of profile 63, channel 1
                      TAccessCase{0x2800, true, false},   // just past the profiles: T_dPh low
                      TAccessCase{0x3000, false, false},  // no third channel
                      TAccessCase{0xFFFF, false, false}),
    [](const ::testing::TestParamInfo<TAccessCase>& info) {
      char name[16];
      std::snprintf(name, sizeof name, "Address%04X", info.param.address);
      return std::string(name);
    });

TEST(ChipRegisters, StatusRegistersShowTheActiveProfileOfTheirChannel) {
  TChipRegisters chip;
  const std::uint16_t profile5[] = {0x9ABC, 0x5678, 0x1234, 0x0111, 0x0222, 0x0333};
  for (int i = 0; i < 6; ++i) {
    chip.Write(chip::ProfileAddress(1, 5, chip::kProfileOffsets[i]), profile5[i]);
  }
  chip.Write(chip::kSelReg, 0x0500);  // channel 1 plays profile 5, channel 0 profile 0

  EXPECT_EQ(chip.Read(0x2808), 5);  // T_SEL
  EXPECT_EQ(chip.Read(0x1808), 0);
  const std::uint16_t views[] = {0x2800, 0x2801, 0x2802, 0x2804, 0x2805, 0x2806};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(chip.Read(views[i]), profile5[i]) << std::hex << views[i];
    EXPECT_EQ(chip.Read(views[i] - 0x1000), 0) << "channel 0 plays an empty profile";
  }
}

TEST(ChipRegisters, SelectLinesChooseTheProfileOnlyWhileSelIeIsSet) {
  TChipRegisters chip;
  chip.Write(chip::kSelReg, 0x0203);
  chip.SetSelPins(0, 9);
  chip.SetSelPins(1, 12);
  EXPECT_EQ(chip.ActiveProfile(0), 3);
  EXPECT_EQ(chip.Read(chip::kTSelState), 0x0C09);

  chip.Write(chip::kSync, chip::kSyncSelIe);
  EXPECT_EQ(chip.Read(0x1808), 9);
  EXPECT_EQ(chip.Read(0x2808), 12);
  EXPECT_EQ(chip.Read(chip::kTESel), 0x0C09);
}

TEST(ChipRegisters, WriteToEveryProfileReachesAllSixtyFourOfTheChannel) {
  TChipRegisters chip;
  chip.Write(0x1305, 0x7FFF);  // amplitude of every profile of channel 0
  EXPECT_EQ(chip.ProfileRegister(0, 0, 5), 0x7FFF);
  EXPECT_EQ(chip.ProfileRegister(0, 63, 5), 0x7FFF);
  EXPECT_EQ(chip.ProfileRegister(1, 0, 5), 0);
  EXPECT_EQ(chip.ProfileRegister(0, 7, 4), 0);
}

TEST(ChipRegisters, WithoutItsClockNoWriteTakes) {
  TChipRegisters chip;
  chip.Write(chip::kSelReg, 0x0101);
  chip.SetClockPresent(false);
  EXPECT_EQ(chip.Write(chip::kSelReg, 0x0102), TChipWrite::kNoClock);
  EXPECT_EQ(chip.Write(0x1400, 1), TChipWrite::kNoClock);
  EXPECT_EQ(chip.Read(chip::kSelReg), 0x0101) << "reads still answer";
  chip.SetClockPresent(true);
  EXPECT_EQ(chip.Write(chip::kSelReg, 0x0102), TChipWrite::kTaken);
}

TEST(ChipRegisters, LinkInterfaceLocksTheChannelRegisters) {
  TChipRegisters chip;
  chip.Write(chip::kLink, chip::kLinkOn);
  EXPECT_EQ(chip.Write(0x1000, 1), TChipWrite::kLinkOn);
  EXPECT_EQ(chip.Write(0x2400, 1), TChipWrite::kLinkOn);
  EXPECT_EQ(chip.Write(chip::kCtr, 0x1000), TChipWrite::kTaken);
  chip.Write(chip::kLink, 0);
  EXPECT_EQ(chip.Write(0x1000, 1), TChipWrite::kTaken);
}

TEST(ChipRegisters, ChirpStartsOnlyInChirpModeAndStops) {
  TChipRegisters chip;
  chip.Write(chip::kClr, 0x0010);  // LS1_start before LS_on
  EXPECT_FALSE(chip.ChirpRunning(0));

  chip.Write(0x1000, chip::kLsCtrLsOn);
  chip.Write(0x2000, chip::kLsCtrLsOn);
  chip.Write(chip::kClr, 0x0010);
  EXPECT_TRUE(chip.ChirpRunning(0));
  EXPECT_FALSE(chip.ChirpRunning(1));
  chip.Write(chip::kClr, 0x0020);
  EXPECT_TRUE(chip.ChirpRunning(1));
  EXPECT_EQ(chip.Read(chip::kClr), 0);

  chip.Write(chip::kClr, 0x0040);  // LS1_stop
  EXPECT_FALSE(chip.ChirpRunning(0));
  EXPECT_TRUE(chip.ChirpRunning(1));
  chip.Write(0x2000, 0);  // leaving chirp mode ends it too
  EXPECT_FALSE(chip.ChirpRunning(1));
}

TEST(ChipRegisters, SoftwareResetClearsEveryRegister) {
  TChipRegisters chip(0x0A51);
  chip.Write(chip::kSelReg, 0x0102);
  chip.Write(0x27F6, 0x1234);
  chip.Write(chip::kSwrst, 1);
  EXPECT_EQ(chip.Read(chip::kSelReg), 0);
  EXPECT_EQ(chip.Read(0x27F6), 0);
  EXPECT_EQ(chip.Read(chip::kDevid), 0x0A51);
}

}  // namespace
}  // namespace riradevir::sim
