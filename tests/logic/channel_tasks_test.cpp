// The task records a channel's data starts its modes with.
#include <gtest/gtest.h>

#include "logic/channel_tasks.h"

namespace riradevir {
namespace {

// The tasks are built straight from a TChannelConfiguration instead of a TChannelSetup.
// MakeLfmTask returns its task by value, whereas PrepareLfmTask fills the record's own task.
TEST(ChannelTasks, EachModeTakesItsProfilesFromTheChannelsTable) {
  TChannelConfiguration config = DefaultChannelConfiguration();
  // Frequency i marks each profile, so the tasks' profiles show which indices were taken: the
  // second row names profile 2, and the third names profile 4.
  for (int i = 0; i < kProfileCount; ++i) config.profiles[i].frequency = i;
  config.harmonicProfile = 7;
  config.modulation = {{4, 30.0}, {2, 60.0}, {4, 30.0}};
  config.lfm.deviation1 = 3.0;

  const THarmonicTask harmonic = MakeHarmonicTask(config, 1);
  EXPECT_EQ(harmonic.channel, 1);
  EXPECT_EQ(harmonic.profile, config.profiles[7]);

  const TModulationTask modulation = MakeModulationTask(config, 0);
  EXPECT_EQ(modulation.durations, (std::vector<double>{30.0, 60.0, 30.0}));
  ASSERT_EQ(modulation.profiles.size(), 3u);
  EXPECT_EQ(modulation.profiles[1].number, 2);
  EXPECT_EQ(modulation.profiles[2].frequency, 4.0);

  const TLfmTask lfm = MakeLfmTask(config, 1);
  EXPECT_EQ(lfm.channel, 1);
  EXPECT_EQ(lfm.deviation1, 3.0);
  const int slots[] = {1, 2, 3, 0};  // stage 4 plays profile 0
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(lfm.profiles[slot], config.profiles[slots[slot]]);
}

TEST(ChannelTasks, ANewChannelStartsAsThePaneDoes) {
  // DefaultChannelConfiguration holds the same values the ChannelSetup tests expect in the block
  // of a default TChannelSetup.
  const TChannelConfiguration config = DefaultChannelConfiguration();
  EXPECT_EQ(config.profiles[63], (TSignalProfile{10.0, 0.0, 100.0, 0.0, 63}));
  EXPECT_TRUE(config.modulation.empty());
  EXPECT_EQ(config.lfm.channel, -1);
  EXPECT_EQ(config.lfm.profiles[0].number, -1);
  EXPECT_EQ(config.lfm.stageDuration[3], 100.0);
  EXPECT_EQ(config.lfm.startFreq2, 20.0);
  EXPECT_EQ(config.lfm.autoRepeat, 1);
}

}  // namespace
}  // namespace riradevir
