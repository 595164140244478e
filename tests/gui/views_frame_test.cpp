// The frame's signal and event-log views: docked beside the panes, and working the same on
// the virtual board and in the demonstration mode.

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QTest>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/views/log_table_model.h"
#include "gui/views/log_view.h"
#include "gui/views/signal_view.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using TMode = CModesPane::TMode;

// The rows of the log view that show board traffic.
int TrafficRows(CLogView& view) {
  int count = 0;
  for (int row = 0; row < view.Model()->rowCount(); ++row) {
    if (CLogTableModel::IsTraffic(view.Model()->Entry(row))) ++count;
  }
  return count;
}

class ViewsFrameTest : public TGuiTest, public ::testing::WithParamInterface<bool> {
 protected:
  ViewsFrameTest() { UseBackend(boards); }
  std::shared_ptr<sim::TVirtualUsbBackend> boards = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board = boards->AddBoard();
};

TEST_P(ViewsFrameTest, SignalAndLogFollowTheWorkOnTheBoard) {
  const bool demonstration = GetParam();
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  QDockWidget* signalDock = frame.Dock(pane::kSignalView);
  QDockWidget* logDock = frame.Dock(pane::kLogView);
  ASSERT_TRUE(signalDock && logDock);
  EXPECT_EQ(signalDock->windowTitle(), "Сигнал");
  EXPECT_EQ(logDock->windowTitle(), "Журнал");
  EXPECT_EQ(signalDock->widget(), frame.SignalView());
  EXPECT_EQ(logDock->widget(), frame.LogView());
  for (QDockWidget* dock : {signalDock, logDock}) {
    EXPECT_EQ(frame.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    // Tabs of the right-hand group, behind "Настройки".
    EXPECT_TRUE(frame.tabifiedDockWidgets(dock).contains(frame.Dock(pane::kOptions)));
  }
  // Nothing of the plot is built while its tab is behind another.
  EXPECT_FALSE(frame.SignalView()->IsPlotBuilt());

  if (demonstration) frame.OnDemoMode();
  ConnectWithTheListedBoard(frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  EXPECT_EQ(EmulationMode(), demonstration);

  // Board traffic reaches the log view as the frame's event loop runs.
  CLogView& log = *frame.LogView();
  const int before = TrafficRows(log);
  frame.Channel1Pane().OnCommand(cmd::kStart);
  QTRY_VERIFY_WITH_TIMEOUT(TrafficRows(log) > before, 2000);

  // The signal view draws the second channel once the user works there.
  board->ClearTransfers();
  frame.show();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  CModesPane& second = frame.Channel2Pane();
  second.ModeCombo()->setCurrentIndex(static_cast<int>(TMode::kLfm));
  second.Grid()->setFocus();
  CSignalView& signal = *frame.SignalView();
  EXPECT_EQ(signal.Followed(), &second);
  QTRY_VERIFY_WITH_TIMEOUT(!signal.RedrawPending(), 2000);
  EXPECT_TRUE(signal.Title().startsWith("Второй канал: ЛЧМ"));
  EXPECT_TRUE(signal.ErrorText().isEmpty());
  EXPECT_TRUE(board->Transfers().empty());  // drawing never asks the board
  frame.OnDisconnect();
}

INSTANTIATE_TEST_SUITE_P(Boards, ViewsFrameTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "Demonstration" : "VirtualBoard";
                         });

}  // namespace
}  // namespace riradevir::testing
