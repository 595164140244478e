// The frame's side of the channel panes: a disconnect stops what they run before it closes
// the link, and locks them with the other panes.

#include <QComboBox>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using TMode = CModesPane::TMode;

using ChannelPanesFrameTest = TGuiTest;

TEST_F(ChannelPanesFrameTest, DisconnectStopsBothChannelsFirstThenLocksAndCloses) {
  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  auto board = boards->AddBoard();
  UseBackend(boards);
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  ConnectWithTheListedBoard(frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());

  CModesPane& first = frame.Channel1Pane();
  CModesPane& second = frame.Channel2Pane();
  first.ModeCombo()->setCurrentIndex(static_cast<int>(TMode::kModulation));
  first.OnCommand(cmd::kAddProfile);
  first.OnCommand(cmd::kStart);
  second.ModeCombo()->setCurrentIndex(static_cast<int>(TMode::kLfm));
  second.OnCommand(cmd::kStart);
  ASSERT_TRUE(board->Firmware().ModulationRunning(0));
  ASSERT_TRUE(board->Chip().ChirpRunning(1));

  frame.OnDisconnect();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
  EXPECT_FALSE(board->Firmware().ModulationRunning(0));
  EXPECT_FALSE(board->Chip().ChirpRunning(1));
  for (CModesPane* pane : {&first, &second}) {
    EXPECT_FALSE(pane->IsRunning());
    EXPECT_FALSE(pane->Grid()->isEnabled());
    EXPECT_FALSE(pane->ModeCombo()->isEnabled());
  }

  // Connected again, the panes open idle on the page they were left on.
  ConnectWithTheListedBoard(frame);
  EXPECT_TRUE(first.ModeCombo()->isEnabled());
  EXPECT_TRUE(first.Action(cmd::kStart)->isEnabled());
  EXPECT_EQ(second.CurrentMode(), TMode::kLfm);
  EXPECT_TRUE(second.Grid()->isEnabled());
}

}  // namespace
}  // namespace riradevir::testing
