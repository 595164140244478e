/*
 * Drives the virtual board's firmware through TBoardLink with raw packets and checks the replies,
 * the chip's registers and select pins, the stored profile durations and the board's transfer log.
 * Each test builds its own link, so no board state or log carries from one test to the next. A
 * parameterized table checks which setting commands the two switches allow. The modulation tests
 * move the board's clock with AdvanceTime rather than waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "sim/support/board_link.h"

namespace riradevir::sim {
namespace {

using testing::TBoardLink;
using namespace std::chrono_literals;

// The write packet is command 0x20, then the address high and low byte, then the value high and
// low byte. The read packet 0x10 carries only the address, so 0x1414 stores 0xABCD and reads back
// as {0xAB, 0xCD}.
TEST(Firmware, RegisterWriteThenReadGivesTheValueBigEndian) {
  TBoardLink link;
  link.Send({0x20, 0x14, 0x14, 0xAB, 0xCD});
  EXPECT_EQ(link.Receive(), TBytes{}) << "a write is not answered";
  EXPECT_EQ(link.Exchange({0x10, 0x14, 0x14}), (TBytes{0xAB, 0xCD}));
  EXPECT_EQ(link.Board().Chip().Held(0x1414), 0xABCD);
}

TEST(Firmware, ClockTestSeesTheWriteOnlyWhileTheChipIsClocked) {
  // The same read, write and read run once with a clocked chip and once with an unclocked one, and
  // only the clocked one shows a changed value.
  for (const bool clocked : {true, false}) {
    TBoardLink link({.clockPresent = clocked});
    const std::uint16_t before = link.ReadRegister(0x0002);
    link.WriteRegister(0x0002, static_cast<std::uint16_t>(before + 1));
    EXPECT_EQ(link.ReadRegister(0x0002) != before, clocked);
    // The log holds the read request, its reply and then the write, so index 2 is the write and
    // carries the note.
    EXPECT_EQ(link.Board().Transfers()[2].note, clocked ? "" : "not taken: chip not clocked");
  }
}

// Packets the firmware does not take are dropped without an answer, so that a malformed
// packet from the program never passes for a good one.
TEST(Firmware, DropsWhatItDoesNotUnderstand) {
  struct TCase {
    TBytes packet;
    const char* note;
  };
  const TCase cases[] = {
      {{0x00}, "ignored: unknown command"},  // the bootloader's information query
      {{0x01, 0x09}, "ignored: unknown command"},
      {{0x10, 0x00}, "ignored: wrong length"},
      {{0x20, 0x00, 0x02, 0x01}, "ignored: wrong length"},
      {{0x51, 0x00}, "ignored: wrong length"},
      {{0x30, 0x40, 0x00, 0x00, 0x01}, "ignored: no such profile"},
      {{0x20, 0x18, 0x00, 0x00, 0x01}, "not taken: not a writable register"},
  };
  // A fresh link for each case keeps the log to the one dropped packet, and a size of 1 also shows
  // that no reply was logged.
  for (const TCase& c : cases) {
    TBoardLink link;
    EXPECT_EQ(link.Exchange(c.packet), TBytes{}) << c.note;
    ASSERT_EQ(link.Board().Transfers().size(), 1u);
    EXPECT_EQ(link.Board().Transfers()[0].note, c.note);
  }
}

// Each setting has a set command and a query command one higher. A set answers 0 when it is taken,
// except 0x70, which is never answered. A query answers with the stored value.
TEST(Firmware, SettingsAreStoredAndReportedWithOneByteReplies) {
  TBoardLink link;
  EXPECT_EQ(link.Exchange({0x50, 0x00}), TBytes{0});
  EXPECT_EQ(link.Exchange({0x60, 0x00}), TBytes{0});
  EXPECT_EQ(link.Exchange({0x70, 0x01}), TBytes{}) << "the transfer method is not answered";
  EXPECT_EQ(link.Exchange({0x80, 0x01}), TBytes{0});

  EXPECT_EQ(link.Exchange({0x51}), TBytes{0});
  EXPECT_EQ(link.Exchange({0x61}), TBytes{0});
  EXPECT_EQ(link.Exchange({0x71}), TBytes{1});
  EXPECT_EQ(link.Exchange({0x81}), TBytes{1});
}

struct TSwitchCase {
  TSwitchPosition xs2;
  TSwitchPosition xs3;
  std::uint8_t command;
  std::uint8_t value;
  std::uint8_t reply;
};

class FirmwareSwitches : public ::testing::TestWithParam<TSwitchCase> {};

// A refused setting keeps the stored value; a taken one replaces it.
TEST_P(FirmwareSwitches, SetIsRefusedExactlyWhenTheSwitchesForbidIt) {
  const TSwitchCase& c = GetParam();
  TBoardLink link;
  TVirtualBoard& board = link.Board();
  // Store 7 first where the switches allow it, so that a refusal shows in what is kept.
  const TSwitchPosition allowing = c.command == 0x80 ? TSwitchPosition::kMc : TSwitchPosition::kExt;
  board.SetSwitch(TSwitch::kXS2, allowing);
  board.SetSwitch(TSwitch::kXS3, allowing);
  ASSERT_EQ(link.Exchange({c.command, 7}), TBytes{0});

  board.SetSwitch(TSwitch::kXS2, c.xs2);
  board.SetSwitch(TSwitch::kXS3, c.xs3);
  EXPECT_EQ(link.Exchange({c.command, c.value}), TBytes{c.reply});
  // A reply of 0 means the value was taken. For {kMc, kExt, 0x50, 1, 2} the reply is 2, so the
  // query 0x51 still returns 7.
  const std::uint8_t kept = c.reply == 0 ? c.value : 7;
  EXPECT_EQ(link.Exchange({static_cast<std::uint8_t>(c.command + 1)}), TBytes{kept});
}

constexpr auto kMc = TSwitchPosition::kMc;
constexpr auto kExt = TSwitchPosition::kExt;

INSTANTIATE_TEST_SUITE_P(
    Table, FirmwareSwitches,
    ::testing::Values(
        // DDS control follows XS2: external inputs need EXT (else 2), the microcontroller MC
        // (else 3); XS3 plays no part.
        TSwitchCase{kExt, kMc, 0x50, 1, 0}, TSwitchCase{kMc, kExt, 0x50, 1, 2},
        TSwitchCase{kMc, kExt, 0x50, 0, 0}, TSwitchCase{kExt, kMc, 0x50, 0, 3},
        // Modulation control follows XS3 in the same way.
        TSwitchCase{kMc, kExt, 0x60, 1, 0}, TSwitchCase{kExt, kMc, 0x60, 1, 2},
        TSwitchCase{kExt, kMc, 0x60, 0, 0}, TSwitchCase{kMc, kExt, 0x60, 0, 3},
        // Control signals come out only with both switches at MC; off is always allowed.
        TSwitchCase{kMc, kMc, 0x80, 1, 0}, TSwitchCase{kExt, kMc, 0x80, 1, 2},
        TSwitchCase{kMc, kExt, 0x80, 1, 2}, TSwitchCase{kExt, kExt, 0x80, 1, 2},
        TSwitchCase{kExt, kExt, 0x80, 0, 0}),
    [](const ::testing::TestParamInfo<TSwitchCase>& info) {
      // Parameter names may hold only letters and digits. The command is printed in decimal, so
      // {kExt, kMc, 0x50, 1} becomes Xs2ExtXs3McCommand80Value1.
      const auto name = [](TSwitchPosition p) { return p == kMc ? "Mc" : "Ext"; };
      const TSwitchCase& c = info.param;
      return "Xs2" + std::string(name(c.xs2)) + "Xs3" + name(c.xs3) + "Command" +
             std::to_string(c.command) + "Value" + std::to_string(c.value);
    });

TEST(Firmware, ProfileDurationsAreTwentyFourBitBigEndian) {
  TBoardLink link;
  // Command 0x30 takes a profile number and a three-byte duration, high byte first: 0x12 0x34 0x56
  // gives 0x123456, and 0x00 0x03 0xE8 gives 1000. Profile 0x3F is taken here, while 0x40 is
  // dropped in the table above.
  link.Send({0x30, 0x03, 0x12, 0x34, 0x56});
  link.Send({0x30, 0x3F, 0x00, 0x03, 0xE8});
  const auto& durations = link.Board().Firmware().Durations();
  EXPECT_EQ(durations[3], 0x123456u);
  EXPECT_EQ(durations[63], 1000u);
  EXPECT_FALSE(durations[0].has_value());
}

// Profiles 2 and 7 for 3000 us and 6000 us, switched by the microcontroller through the
// select lines, which the chip follows once SEL_IE is set.
TEST(Firmware, ModulationStepsThroughTheProfilesThatHaveDurations) {
  TBoardLink link;
  TVirtualBoard& board = link.Board();
  link.WriteRegister(0x0004, 0x0100);  // SYNC.SEL_IE
  link.Send({0x30, 0x02, 0x00, 0x03, 0xE8});
  link.Send({0x30, 0x07, 0x00, 0x07, 0xD0});
  // As the checks below show, 0x48 starts modulation on channel 1 only.
  link.Send({0x48});
  EXPECT_TRUE(board.Firmware().ModulationRunning(1));
  EXPECT_FALSE(board.Firmware().ModulationRunning(0));

  const struct {
    std::chrono::microseconds advance;
    int profile;
  } steps[] = {{0us, 2}, {2999us, 2}, {1us, 7}, {5999us, 7}, {1us, 2}, {9000us, 2}};
  for (const auto& step : steps) {
    board.AdvanceTime(step.advance);
    EXPECT_EQ(board.ActiveProfile(1), step.profile);
  }
  EXPECT_EQ(link.ReadRegister(0x2808), 2) << "T_SEL over the link";
  EXPECT_EQ(board.ActiveProfile(0), 0) << "channel 0 is not switched";

  // At 21000 us the board is 3000 us into a cycle, on profile 7, when it is stopped, and further
  // time leaves it there.
  board.AdvanceTime(3000us);
  link.Send({0x49});
  EXPECT_FALSE(board.Firmware().ModulationRunning(1));
  board.AdvanceTime(6000us);
  EXPECT_EQ(board.ActiveProfile(1), 7) << "stopping leaves the profile reached";
}

TEST(Firmware, ModulationWithoutSelIeLeavesTheChipOnSelReg) {
  TBoardLink link;
  link.WriteRegister(0x0002, 0x0004);
  link.Send({0x30, 0x09, 0x00, 0x00, 0x01});
  link.Send({0x40});
  // The select pins follow profile 9 on channel 0, while the register read still returns the 4
  // written before.
  EXPECT_EQ(link.Board().Chip().SelPins(0), 9);
  EXPECT_EQ(link.ReadRegister(0x1808), 4);
}

TEST(Firmware, TransferLogHasEveryPacketAndReply) {
  TBoardLink link;
  link.Exchange({0x51});
  link.Send({0x70, 0x01});
  // Only the query's reply comes from the board, because 0x70 is not answered. Accepted packets
  // carry an empty note.
  const std::vector<TTransfer> expected = {
      {TDirection::kToBoard, {0x51}, ""},
      {TDirection::kFromBoard, {0x00}, ""},
      {TDirection::kToBoard, {0x70, 0x01}, ""},
  };
  EXPECT_EQ(link.Board().Transfers(), expected);
}

TEST(Firmware, BoardWithoutARecordStillAnswersAndKeepsNothing) {
  TBoardLink link({.recordTransfers = false});
  link.WriteRegister(0x0002, 0x1234);
  EXPECT_EQ(link.ReadRegister(0x0002), 0x1234);
  EXPECT_TRUE(link.Board().Transfers().empty());
}

}  // namespace
}  // namespace riradevir::sim
