// A connect whose clock test fails, against the virtual board with its clock removed.

#include <QComboBox>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/registers_set.h"
#include "logic/io_wrapper.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using ClockErrorTest = TGuiTest;

// One board is taken through a failed connect and then a successful one on the same frame. The
// second half shows that the failure leaves nothing behind that would block a retry.
TEST_F(ClockErrorTest, ReportsTheMissingClockAndLeavesTheLinkClosedAndThePanesLocked) {
  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  auto board = boards->AddBoard();
  // With the clock marked absent, the board fails the clock test during the connect.
  board->SetClockPresent(false);
  UseBackend(boards);
  // The frame is built after UseBackend, so its IO wrapper lists the virtual board created just
  // above.
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());

  ConnectWithTheListedBoard(frame);

  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Не удалось обнаружить источник тактового сигнала.");
  EXPECT_EQ(messages.Messages()[0].caption, "Ошибка");
  EXPECT_EQ(messages.Messages()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(messages.Messages()[0].owner, &frame);
  // A closed link and locked panes, with Connect still enabled, leave the user only the choice of
  // trying again.
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
  EXPECT_FALSE(frame.RegistersGrid().Grid()->isEnabled());
  EXPECT_FALSE(frame.OptionsPane().Grid()->isEnabled());
  EXPECT_FALSE(frame.RegisterFieldsPane().Grid()->isEnabled());
  EXPECT_FALSE(frame.Channel1Pane().ModeCombo()->isEnabled());
  EXPECT_FALSE(frame.Channel2Pane().ModeCombo()->isEnabled());
  EXPECT_TRUE(frame.Action(cmd::kConnect)->isEnabled());

  // With the clock back the same board connects and the panes open.
  messages.Clear();
  // Only the clock changes between the two attempts, so the second connect succeeding shows that
  // the first failure was the clock alone.
  board->SetClockPresent(true);
  ConnectWithTheListedBoard(frame);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(GetIOWrapper()->IsConnected());
  EXPECT_TRUE(frame.RegistersGrid().Grid()->isEnabled());
}

}  // namespace
}  // namespace riradevir::testing
