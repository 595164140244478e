// The channel pane's record: its initial values, the configuration block made from it and
// taken into it, and the tasks that start the modes.
#include "logic/channel_setup.h"

#include <gtest/gtest.h>

#include "common/error_of.h"

namespace riradevir {
namespace {

using testing::ErrorOf;

// A default record gives profile i the values {10.0, 0.0, 100.0, 0.0, i}, so each profile's last
// member is its own number. Every duration starts at 100.0, and the modulation list starts empty.
TEST(ChannelSetup, StartsWithTheInitialValuesOfEveryPage) {
  const TChannelSetup setup;
  for (std::size_t i = 0; i < setup.profiles.size(); ++i) {
    EXPECT_EQ(setup.profiles[i], (TSignalProfile{10.0, 0.0, 100.0, 0.0, static_cast<int>(i)}));
    EXPECT_EQ(setup.durations[i], 100.0);
  }
  EXPECT_EQ(setup.harmonicProfile, 0);
  EXPECT_TRUE(setup.modulationRows.empty());
  const TLfmTask& lfm = setup.lfm;
  EXPECT_EQ(lfm.channel, -1);
  // Each LFM slot starts with number -1, and so does the task's channel, as the block of a new
  // channel also shows.
  for (const auto& slot : lfm.profiles) EXPECT_EQ(slot.number, -1);
  EXPECT_EQ(lfm.deviation1, 1.0);
  EXPECT_EQ(lfm.deviation2, 2.0);
  EXPECT_EQ(lfm.stageDuration, (std::array<double, 4>{100.0, 100.0, 100.0, 100.0}));
  EXPECT_EQ(lfm.startFreq1, 10.0);
  EXPECT_EQ(lfm.startFreq2, 20.0);
  EXPECT_EQ(lfm.autoRepeat, 1);
  EXPECT_EQ(lfm.paBypass + lfm.phaseReset1 + lfm.phaseReset3 + lfm.zeroStep2 + lfm.zeroStep4 +
                lfm.signalOn2 + lfm.signalOn4 + lfm.correctionOn + lfm.selOutputs,
            0);
  EXPECT_EQ(lfm.correctionScale + lfm.correctionMinFreq, 0u);
}

TEST(ChannelSetup, RowsOfOneProfileStoreItsOneDurationAndTheLaterStoredOneWinsOnLoad) {
  TChannelSetup setup;
  setup.modulationRows = {5, 2, 5};
  setup.durations[5] = 30.0;
  setup.durations[2] = 60.0;
  // ToConfiguration pairs each row with the duration stored for its profile, so profile 5 gives
  // 30.0 in both of its rows.
  const TChannelConfiguration block = ToConfiguration(setup);
  EXPECT_EQ(block.modulation, (std::vector<TModulationRow>{{5, 30.0}, {2, 60.0}, {5, 30.0}}));

  TChannelConfiguration edited = block;
  edited.modulation = {{5, 30.0}, {7, 12.0}, {5, 45.0}};
  TChannelSetup loaded;
  loaded.durations[9] = 99.0;
  // Durations are kept per profile, not per row. The rows {5, 30.0} and {5, 45.0} both write
  // durations[5], and the later one, 45.0, is what remains.
  ApplyConfiguration(edited, loaded);
  EXPECT_EQ(loaded.modulationRows, (std::vector<std::int32_t>{5, 7, 5}));
  EXPECT_EQ(loaded.durations[5], 45.0);
  EXPECT_EQ(loaded.durations[7], 12.0);
  EXPECT_EQ(loaded.durations[9], 99.0);  // no row names it
}

TEST(ChannelSetup, ABlockWrittenAndReadBackRestoresEverythingButTheSelOutputMode) {
  TChannelSetup setup;
  setup.profiles[3] = {1.5, 45.0, 50.0, 0.25, 3};
  setup.profiles[63].frequency = 99.0;
  setup.harmonicProfile = 63;
  setup.modulationRows = {3, 0};
  setup.durations[3] = 9.5;
  setup.durations[0] = 12.0;
  setup.lfm.correctionScale = 7;
  setup.lfm.correctionMinFreq = 0xFFFF;
  setup.lfm.zeroStep4 = 1;
  // PrepareLfmTask fills setup.lfm's channel and profile slots first, so they are part of what
  // must survive the round trip.
  PrepareLfmTask(setup, 1);
  setup.lfm.selOutputs = 2;

  // The round trip goes through WriteChannelBlock and ReadChannelBlock. selOutputs is the one
  // member not restored, so loaded keeps its own 1 rather than the written 2.
  TArchiveWriter out;
  WriteChannelBlock(out, ToConfiguration(setup));
  TArchiveReader in(out.Bytes());
  TChannelSetup loaded;
  loaded.lfm.selOutputs = 1;
  ApplyConfiguration(ReadChannelBlock(in), loaded);

  TChannelSetup expected = setup;
  expected.lfm.selOutputs = 1;
  EXPECT_EQ(loaded, expected);
}

TEST(ChannelSetup, ABlockNamingAProfileBeyond63ChangesNothing) {
  for (const bool inModulation : {false, true}) {
    TChannelConfiguration block = ToConfiguration(TChannelSetup{});
    block.profiles[0].frequency = 1.0;
    if (inModulation) {
      block.modulation = {{1, 3.0}, {64, 3.0}};
    } else {
      block.harmonicProfile = -1;
    }
    TChannelSetup setup;
    // Profile 64 in a row, or -1 as the harmonic profile, makes ApplyConfiguration throw. setup
    // still equals a default record even though profiles[0].frequency was changed, so the check
    // runs before anything is copied.
    EXPECT_EQ(ErrorOf([&] { ApplyConfiguration(block, setup); }), kConfigProfileNumberMessage);
    EXPECT_EQ(setup, TChannelSetup{});
  }
}

TEST(ChannelSetup, TasksTakeTheProfilesTheirPagesName) {
  TChannelSetup setup;
  // Each frequency is number + 0.5, so equality with setup.profiles[...] shows which profile each
  // task took.
  for (auto& profile : setup.profiles) profile.frequency = profile.number + 0.5;
  setup.harmonicProfile = 4;
  EXPECT_EQ(MakeHarmonicTask(setup, 1).channel, 1);
  EXPECT_EQ(MakeHarmonicTask(setup, 1).profile, setup.profiles[4]);

  setup.modulationRows = {4, 9, 4};
  setup.durations[4] = 30.0;
  setup.durations[9] = 6.0;
  const TModulationTask modulation = MakeModulationTask(setup, 0);
  // The rows {4, 9, 4} expand to one duration and one profile per row, repeats included.
  EXPECT_EQ(modulation.durations, (std::vector<double>{30.0, 6.0, 30.0}));
  ASSERT_EQ(modulation.profiles.size(), 3u);
  EXPECT_EQ(modulation.profiles[1], setup.profiles[9]);
  EXPECT_TRUE(MakeModulationTask(TChannelSetup{}, 0).profiles.empty());

  // PrepareLfmTask fills setup.lfm in place and returns a reference to it; its four slots take
  // profiles 1, 2, 3 and 0, in that order.
  const TLfmTask& lfm = PrepareLfmTask(setup, 1);
  EXPECT_EQ(&lfm, &setup.lfm);
  EXPECT_EQ(lfm.channel, 1);
  const int slots[] = {1, 2, 3, 0};
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(lfm.profiles[slot], setup.profiles[slots[slot]]);

  setup.modulationRows.push_back(64);
  // MakeModulationTask reports a row outside the profiles with kFieldsRangeMessage, not with the
  // message ApplyConfiguration uses.
  EXPECT_EQ(ErrorOf([&] { MakeModulationTask(setup, 0); }), kFieldsRangeMessage);
}

// The command-line program starts a configuration file's modes through a record loaded from
// the file's block, as a channel pane does.
TEST(ChannelSetup, TasksOfALoadedBlockTakeTheProfilesItNames) {
  TChannelConfiguration block = ToConfiguration(TChannelSetup{});
  // Frequency i marks each profile, so a profiles[2].frequency of 4.0 shows that the third row
  // took profile 4.
  for (int i = 0; i < kProfileCount; ++i) block.profiles[i].frequency = i;
  block.harmonicProfile = 7;
  block.modulation = {{4, 30.0}, {2, 60.0}, {4, 30.0}};
  block.lfm.deviation1 = 3.0;
  TChannelSetup setup;
  ApplyConfiguration(block, setup);

  const THarmonicTask harmonic = MakeHarmonicTask(setup, 1);
  EXPECT_EQ(harmonic.channel, 1);
  EXPECT_EQ(harmonic.profile, block.profiles[7]);

  const TModulationTask modulation = MakeModulationTask(setup, 0);
  EXPECT_EQ(modulation.durations, (std::vector<double>{30.0, 60.0, 30.0}));
  ASSERT_EQ(modulation.profiles.size(), 3u);
  EXPECT_EQ(modulation.profiles[1].number, 2);
  EXPECT_EQ(modulation.profiles[2].frequency, 4.0);

  const TLfmTask& lfm = PrepareLfmTask(setup, 1);
  EXPECT_EQ(lfm.channel, 1);
  EXPECT_EQ(lfm.deviation1, 3.0);
  const int slots[] = {1, 2, 3, 0};  // stage 4 plays profile 0
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(lfm.profiles[slot], block.profiles[slots[slot]]);
}

// What the command-line program saves for a channel.
TEST(ChannelSetup, TheBlockOfANewChannelHoldsItsInitialValues) {
  const TChannelConfiguration block = ToConfiguration(TChannelSetup{});
  EXPECT_EQ(block.profiles[63], (TSignalProfile{10.0, 0.0, 100.0, 0.0, 63}));
  EXPECT_EQ(block.harmonicProfile, 0);
  EXPECT_TRUE(block.modulation.empty());
  EXPECT_EQ(block.lfm.channel, -1);
  EXPECT_EQ(block.lfm.profiles[0].number, -1);
  EXPECT_EQ(block.lfm.stageDuration[3], 100.0);
  EXPECT_EQ(block.lfm.startFreq2, 20.0);
  EXPECT_EQ(block.lfm.autoRepeat, 1);
}

}  // namespace
}  // namespace riradevir
