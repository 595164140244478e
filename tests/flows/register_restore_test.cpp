// A register snapshot put back on a virtual board: after a series of changes the board's dump is
// the snapshot's again, a register the board will not change is reported, and a snapshot the
// chip map does not allow is refused before anything is sent.
#include "logic/register_restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "logic/board_context.h"
#include "logic/chip_ids.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "logic/mode_start.h"
#include "logic/register.h"
#include "logic/register_dump.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"

namespace riradevir {
namespace {

class RegisterRestore : public ::testing::Test {
 protected:
  RegisterRestore() : backend_(std::make_shared<sim::TVirtualUsbBackend>()) {
    board_ = backend_->AddBoard();
    context_ = std::make_unique<TBoardContext>(backend_);
    Wrapper().Connect(0, kNormalMode);
  }

  TIOWrapper& Wrapper() { return context_->Wrapper(); }
  TRegistersSet& Registers() { return context_->Registers(); }
  void Write(int id, int channel, int profile, std::uint16_t value) {
    Registers().Get(id, channel, profile)->Write(value);
  }

  std::string Dump() {
    std::ostringstream text;
    WriteRegisterDumpJson(text, ReadAllRegisters(Registers()));
    return text.str();
  }

  // What the board goes through between the snapshot and the restore.
  void ChangeEverything() {
    TChannelSetup setup;
    setup.lfm.deviation1 = 3.0;
    StartChannelMode(Wrapper(), TSignalMode::kLfm, setup, 0);
    setup.profiles[0].frequency = 42.0;
    StartChannelMode(Wrapper(), TSignalMode::kHarmonic, setup, 1);
    Write(reg::ROUTE, kCommonChannel, kNoProfile, 0x00F3);
    Write(reg::TC_L, kCommonChannel, kNoProfile, 0x1234);
    Write(reg::Mul, 1, 63, 0x0101);
    Write(reg::Ph, 0, kAllProfiles, 0x2222);  // every profile of channel 1 at once
    // Last, LINK.on: the channels' registers take no writes any more.
    Write(reg::LINK, kCommonChannel, kNoProfile, 0x0019);
  }

  std::shared_ptr<sim::TVirtualUsbBackend> backend_;
  std::shared_ptr<sim::TVirtualBoard> board_;
  std::unique_ptr<TBoardContext> context_;
};

TEST_F(RegisterRestore, GivesBackTheSnapshotAfterASeriesOfChanges) {
  TChannelSetup setup;
  StartChannelMode(Wrapper(), TSignalMode::kHarmonic, setup, 0);
  const std::string before = Dump();
  ChangeEverything();
  ASSERT_NE(Dump(), before);

  const TRestorePlan plan = PlanRestore(ParseRegisterDump(before));
  int lastDone = 0, lastTotal = 0;
  const TRestoreReport report = RestoreRegisters(Registers(), plan, [&](int done, int total) {
    EXPECT_GE(done, lastDone);
    EXPECT_LE(done, total);
    lastDone = done;
    lastTotal = total;
  });
  EXPECT_TRUE(report.mismatches.empty());
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(lastDone, lastTotal);
  EXPECT_EQ(report.compared, static_cast<int>(plan.targets.size()));
  EXPECT_GT(report.written, 64);  // the profiles' phases among them
  // From a whole dump: DEVID, T_SEL_STATE, T_E_SEL and 11 status registers a channel; SWRST,
  // CLR, T_CAPTURE and the all-profiles set of six a channel.
  EXPECT_EQ(report.readOnly, 3 + 2 * 11);
  EXPECT_EQ(report.writeOnly, 3 + 2 * 6);

  // Nothing differs any more: the next restore only reads.
  const TRestoreReport again = RestoreRegisters(Registers(), plan);
  EXPECT_EQ(again.written, 0);
  EXPECT_TRUE(again.mismatches.empty());
}

TEST_F(RegisterRestore, ARegisterTheBoardWillNotChangeIsReported) {
  const std::string before = Dump();
  Write(reg::Mul, 0, 5, 0x0777);
  Write(reg::CTR, kCommonChannel, kNoProfile, 0x3001);
  const std::uint16_t mulAddress = Registers().Get(reg::Mul, 0, 5)->GetAddress();
  board_->SetStuckRegisters({mulAddress});

  const TRestoreReport report =
      RestoreRegisters(Registers(), PlanRestore(ParseRegisterDump(before)));
  EXPECT_EQ(report.written, 2);
  ASSERT_EQ(report.mismatches.size(), 1u);
  const TRestoreMismatch& stuck = report.mismatches[0];
  EXPECT_EQ(stuck.row.name, "Mul");
  EXPECT_EQ(stuck.row.channel, 0);
  EXPECT_EQ(stuck.row.profile, 5);
  EXPECT_EQ(stuck.row.address, mulAddress);
  EXPECT_EQ(stuck.row.value, 0x0777);
  EXPECT_EQ(stuck.wanted, 0x0000);
  // The other register took its value.
  EXPECT_EQ(Registers().Get(reg::CTR, kCommonChannel, kNoProfile)->Read(false), 0x0000);
  EXPECT_EQ(FormatMessage(RestoreFailure(report)),
            "Регистров, не принявших значение из снимка: 1.");
}

TEST(RegisterRestorePlan, RefusesWhatTheChipMapDoesNotHave) {
  struct Case {
    const char* line;
    const char* named;
  };
  const Case cases[] = {
      {"NOSUCH - - 0x0000 0x0001", "NOSUCH - -"},
      {"CTR 1 - 0x0003 0x0001", "CTR 1 -"},        // a common register on a channel
      {"LS_CTR - - 0x1000 0x0001", "LS_CTR - -"},  // a channel register without one
      {"Mul 1 - 0x1405 0x0001", "Mul 1 -"},        // a profile register without a profile
      {"TSW 2 7 0x2002 0x0001", "TSW 2 7"},        // a channel register with a profile
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = std::string("CTR - - 0x0003 0x3000\n") + c.line + "\n";
    try {
      PlanRestore(ParseRegisterDump(text));
      ADD_FAILURE() << "taken";
    } catch (const TRegisterDumpError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("В снимке есть регистр, которого нет в карте микросхемы: ") + c.named);
    }
  }
}

TEST(RegisterRestorePlan, WritesValuesThenControlsThenWhatActs) {
  std::ostringstream text;
  text << "LINK - - 0x0006 0x0000\n"
          "SEL_REG - - 0x0002 0x0000\n"
          "LS_CTR 2 - 0x2000 0x0000\n"
          "CTR - - 0x0003 0x0000\n"
          "LS_F1_MID 1 - 0x1021 0x0000\n"
          "LS_F1_LOW 1 - 0x1020 0x0000\n"
          "Offset 2 63 0x27F6 0x0000\n"
          "TC_L - - 0x0008 0x0000\n";
  const TRestorePlan plan = PlanRestore(ParseRegisterDump(text.str()));
  std::vector<std::uint16_t> order;
  for (const TRestoreTarget& target : plan.targets) order.push_back(target.address);
  EXPECT_EQ(order, (std::vector<std::uint16_t>{0x0008, 0x1020, 0x1021, 0x27F6, 0x0003, 0x2000,
                                               0x0002, 0x0006}));
}

}  // namespace
}  // namespace riradevir
