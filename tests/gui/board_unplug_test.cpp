// A virtual board pulled out under the window: the frame notices within a second, also while
// the user does nothing, does what "Отключиться" does without a word to the board and says so
// once; a board call that finds the loss first ends with the same one message. The device
// dialog follows boards coming and going by itself.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "eventlog/code_page.h"
#include "gui/commands/command_ids.h"
#include "gui/dialogs/device_select_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using TMode = CModesPane::TMode;
using namespace std::chrono_literals;

class BoardUnplugFrameTest : public TGuiTest {
 protected:
  BoardUnplugFrameTest() {
    UseBackend(boards);
    frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  }

  void Connect() {
    ConnectWithTheListedBoard(*frame);
    ASSERT_TRUE(GetIOWrapper()->IsConnected());
    ASSERT_TRUE(frame->OptionsPane().Grid()->isEnabled());
  }

  // The one message, the status bar, the closed link and the locked panes.
  void ExpectToldOnceAndDisconnected() {
    EXPECT_EQ(messages.Texts(), std::vector<QString>{kBoardUnpluggedMessage});
    EXPECT_EQ(frame->statusBar()->currentMessage(), kBoardUnpluggedMessage);
    EXPECT_FALSE(GetIOWrapper()->IsConnected());
    EXPECT_FALSE(frame->OptionsPane().Grid()->isEnabled());
    EXPECT_FALSE(frame->RegistersGrid().Grid()->isEnabled());
    EXPECT_FALSE(frame->Channel1Pane().MainToolBar()->isEnabled());
    EXPECT_FALSE(frame->Action(cmd::kDisconnect)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::kConnect)->isEnabled());
  }

  // How often the event log (Events.log, in Windows-1251) holds the loss.
  static int LossesLogged() {
    std::ifstream in("Events.log", std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string loss = TCp1251Encoder().Encode(kBoardUnpluggedMessage);
    int count = 0;
    for (auto at = log.find(loss); at != std::string::npos; at = log.find(loss, at + 1)) ++count;
    return count;
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board = boards->AddBoard();
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(BoardUnplugFrameTest, AnIdleWindowNoticesWithinASecondTellsOnceAndReconnects) {
  Connect();
  CModesPane& first = frame->Channel1Pane();
  first.ModeCombo()->setCurrentIndex(static_cast<int>(TMode::kModulation));
  first.OnCommand(cmd::kAddProfile);
  first.OnCommand(cmd::kStart);
  ASSERT_TRUE(first.IsRunning());
  // An option typed while connected.
  TBoardSettings typed = frame->OptionsPane().Settings();
  typed.transferMethod = 1;
  frame->OptionsPane().ApplyLoadedSettings(typed);

  board->Unplug();
  const auto took = RunUntil([] { return !GetIOWrapper()->IsConnected(); }, 2s);
  EXPECT_LT(took, 1s);
  RunFor(600ms);  // more ticks of the check say nothing more
  ExpectToldOnceAndDisconnected();
  EXPECT_EQ(LossesLogged(), 1);
  EXPECT_FALSE(first.IsRunning());

  // Plugged in again: one "Подключиться" connects and sends the options the user left.
  messages.Clear();
  board->Plug();
  EXPECT_EQ(board->Firmware().Settings().transferMethod, 0);
  Connect();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(board->Firmware().Settings().transferMethod, 1);
  EXPECT_EQ(frame->OptionsPane().Settings().transferMethod, 1);
  EXPECT_EQ(first.CurrentMode(), TMode::kModulation) << "the pages stay as they were";
}

// The board leaves in the middle of a command: the command ends with the one message, nothing
// hangs, and nothing more is sent.
TEST_F(BoardUnplugFrameTest, PulledOutDuringACommandEndsWithOneMessage) {
  struct Case {
    const char* name;
    std::uint32_t transfersLeft;
    std::function<void(CMainFrame&)> command;
  };
  const Case cases[] = {
      {"full register update (F6)", 200,
       [](CMainFrame& f) { f.Action(cmd::kUpdateAllRegisters)->trigger(); }},
      {"modulation start", 5,
       [](CMainFrame& f) {
         CModesPane& pane = f.Channel1Pane();
         pane.ModeCombo()->setCurrentIndex(static_cast<int>(TMode::kModulation));
         pane.OnCommand(cmd::kAddProfile);
         pane.OnCommand(cmd::kStart);
       }},
  };
  int logged = LossesLogged();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board->Plug();
    messages.Clear();
    Connect();
    board->SetFaults({.vanishAfterTransfers = c.transfersLeft});
    QElapsedTimer timer;
    timer.start();
    c.command(*frame);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(board->IsPlugged()) << "the board left during the command";
    RunFor(400ms);
    ExpectToldOnceAndDisconnected();
    EXPECT_FALSE(frame->Channel1Pane().IsRunning());
    // The event log holds the loss once as well, whatever call met it.
    EXPECT_EQ(LossesLogged(), logged + 1);
    logged = LossesLogged();
  }
}

// The update dialog waits for its file while the board in its bootloader is pulled out: the
// frame tells the user once, and leaving the dialog sends nothing.
TEST_F(BoardUnplugFrameTest, ABootloaderBoardPulledOutUnderTheUpdateDialogIsToldOnce) {
  auto boot = boards->AddBoard({.serialNumber = "VB000002", .signatureValid = false});
  modals.Then([](QDialog& dialog) {
    dialog.accept();
    return dialog.result();
  });
  modals.Then([&](QDialog& dialog) {
    EXPECT_TRUE(GetIOWrapper()->IsConnected());
    boot->Unplug();
    EXPECT_LT(RunUntil([] { return !GetIOWrapper()->IsConnected(); }, 2s), 1s);
    dialog.reject();
    return static_cast<int>(QDialog::Rejected);
  });
  frame->OnFirmwareUpdate();
  EXPECT_EQ(messages.Texts(), std::vector<QString>{kBoardUnpluggedMessage});
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
}

TEST_F(BoardUnplugFrameTest, TheDeviceDialogFollowsBoardsComingAndGoing) {
  auto second = boards->AddBoard({.description = "Вторая плата", .serialNumber = "VB000002"});
  CDeviceSelectDlg dialog(*GetIOWrapper(), kNormalMode, frame.get());
  ASSERT_EQ(dialog.DeviceList()->count(), 2);
  dialog.DeviceList()->setCurrentIndex(1);
  const QString chosen = dialog.DeviceList()->currentText();

  (chosen == "Вторая плата (VB000002)" ? board : second)->Unplug();
  EXPECT_LT(RunUntil([&] { return dialog.DeviceList()->count() == 1; }, 2s), 1s);
  EXPECT_EQ(dialog.DeviceList()->currentText(), chosen) << "the chosen board stays chosen";

  second->Unplug();
  board->Unplug();
  EXPECT_LT(RunUntil([&] { return dialog.DeviceList()->count() == 0; }, 2s), 1s);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());

  board->Plug();
  EXPECT_LT(RunUntil([&] { return dialog.DeviceList()->count() == 1; }, 2s), 1s);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_TRUE(dialog.RefreshButton()->isEnabled());
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace riradevir::testing
