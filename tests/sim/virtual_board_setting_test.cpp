/*
 * Checks how the virtual-board setting text is parsed. It covers which texts ask for no board and
 * how comma-separated words choose the device code, boot mode, clock and replug period. It also
 * covers how many boards are asked for and the serial each one gets.
 */
#include "sim/virtual_board_setting.h"

#include <gtest/gtest.h>

#include <string_view>

namespace riradevir::sim {
namespace {

TEST(VirtualBoardSetting, ValuesThatAskForNoBoard) {
  // Case does not matter, and text made only of spaces asks for no board.
  for (const std::string_view text : {"", "0", "off", "NO", " "}) {
    EXPECT_FALSE(ParseVirtualBoardSetting(text).has_value()) << '"' << text << '"';
  }
}

TEST(VirtualBoardSetting, WordsChooseTheBoard) {
  // Words are separated by commas and case-insensitive. "83" without a prefix reads as 0x83, and
  // "boot" clears signatureValid. Unknown words and unknown codes leave the defaults.
  const struct {
    std::string_view text;
    std::uint8_t deviceCode;
    bool signatureValid;
    bool clockPresent;
  } cases[] = {
      {"1", 0x84, true, true},
      {"0x81", 0x81, true, true},
      {"83", 0x83, true, true},
      {"0X82, Boot", 0x82, false, true},
      {"noclock", 0x84, true, false},
      {"0x85,boot,,", 0x84, false, true},  // an unknown code leaves the default
      {"yes please", 0x84, true, true},
  };
  for (const auto& c : cases) {
    const auto config = ParseVirtualBoardSetting(c.text);
    ASSERT_TRUE(config.has_value()) << c.text;
    EXPECT_EQ(config->deviceCode, c.deviceCode) << c.text;
    EXPECT_EQ(config->signatureValid, c.signatureValid) << c.text;
    EXPECT_EQ(config->clockPresent, c.clockPresent) << c.text;
    EXPECT_TRUE(config->clockFollowsRealTime) << "the program's board keeps real time";
    EXPECT_FALSE(config->recordTransfers) << "the program's board may run all night";
  }
}

TEST(VirtualBoardSetting, ReplugTakesWholeSeconds) {
  using std::chrono::milliseconds;
  // Only a whole number of seconds in range is taken. An empty, negative, fractional or too large
  // value gives 0, and so does a text with no replug word.
  const struct {
    std::string_view text;
    milliseconds period;
  } cases[] = {
      {"replug=5", milliseconds(5000)}, {"0x83,REPLUG=2", milliseconds(2000)},
      {"replug=", milliseconds(0)},     {"replug=-1", milliseconds(0)},
      {"replug=1.5", milliseconds(0)},  {"replug=99999", milliseconds(0)},
      {"1", milliseconds(0)},
  };
  for (const auto& c : cases) {
    const auto config = ParseVirtualBoardSetting(c.text);
    ASSERT_TRUE(config.has_value()) << c.text;
    EXPECT_EQ(config->replugPeriod, c.period) << c.text;
  }
}

TEST(VirtualBoardSetting, BoardsAsksForSeveralEachWithItsSerial) {
  // Counts from 1 to 16 are taken, and any other number or a malformed value falls back to one
  // board. Texts that ask for no board give 0.
  const struct {
    std::string_view text;
    unsigned count;
  } cases[] = {
      {"1", 1},          {"boards=3", 3},  {"0x83,BOARDS=2,noclock", 2},
      {"boards=16", 16}, {"boards=17", 1}, {"boards=0", 1},
      {"boards=x", 1},   {"boards=", 1},   {"off", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualBoardCount(c.text), c.count) << c.text;
  // Serials count from one and use six zero-padded digits, so index 11 gives VB000012.
  EXPECT_EQ(VirtualBoardSerial(0), "VB000001");
  EXPECT_EQ(VirtualBoardSerial(11), "VB000012");
}

}  // namespace
}  // namespace riradevir::sim
