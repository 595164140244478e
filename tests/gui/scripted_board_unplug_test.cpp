// The window over the libusb backend, its board the scripted USB board under umockdev
// (answered by a virtual board's firmware): the board removed from the bus while connected and
// while nothing is going on, and added again; the device dialog following both.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusBar>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "gui/commands/command_ids.h"
#include "gui/dialogs/device_select_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"
#include "logic/registers_set.h"
#include "logic/usb_libusb_backend.h"
#include "sim/virtual_board.h"
#include "support/gui_test_support.h"
#include "testing/process_state.h"
#include "testing/usb_board/scripted_usb_board.h"
#include "testing/usb_fake.h"

namespace riradevir::testing {
namespace {

using namespace std::chrono_literals;


class ScriptedBoardUnplugTest : public TGuiTest {
 protected:
  ScriptedBoardUnplugTest() {
    Answer(*board);
    UseBackend(MakeLibusbBackend());
    frame.emplace(*GetIOWrapper(), *GetRegistersSet());
  }
  ~ScriptedBoardUnplugTest() override {
    // The backend goes before the bus it talks to.
    frame.reset();
    ResetProcessState();
    UseBackend(std::make_shared<TRecordingUsbDevice>());
  }

  // The board answers as the virtual board's firmware does.
  void Answer(TScriptedUsbBoard& scripted) {
    scripted.SetResponder([this](const TBoardBytes& packet) -> std::optional<TBoardReply> {
      firmware.Receive(packet);
      TBoardBytes reply(firmware.BytesWaiting());
      reply.resize(firmware.TakeReply(reply.data(), static_cast<std::uint32_t>(reply.size())));
      if (reply.empty()) return std::nullopt;
      return TBoardReply{.bytes = reply};
    });
  }

  void ExpectToldOnceAndDisconnected() {
    EXPECT_EQ(messages.Texts(), std::vector<QString>{kBoardUnpluggedMessage});
    EXPECT_EQ(frame->statusBar()->currentMessage(), kBoardUnpluggedMessage);
    EXPECT_FALSE(GetIOWrapper()->IsConnected());
    EXPECT_FALSE(frame->OptionsPane().Grid()->isEnabled());
  }

  sim::TVirtualBoard firmware;
  TScriptedUsbBus bus;  // outlives the backend
  TScriptedUsbBoard* board = &bus.AddBoard({.description = "Плата A", .serialNumber = "SN01"});
  std::optional<CMainFrame> frame;
};

TEST_F(ScriptedBoardUnplugTest, RemovedWhileIdleTheFrameDisconnectsWithinASecondAndReconnects) {
  ConnectWithTheListedBoard(*frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  ASSERT_TRUE(messages.Messages().empty());
  board->ClearRecord();

  board->Unplug();
  EXPECT_LT(RunUntil([] { return !GetIOWrapper()->IsConnected(); }, 3s), 1s);
  RunFor(500ms);
  ExpectToldOnceAndDisconnected();
  EXPECT_TRUE(board->Writes().empty()) << "nothing is sent to a board that has gone";

  // Added again (a new device on the bus): one "Подключиться" connects.
  messages.Clear();
  TScriptedUsbBoard& again = bus.AddBoard({.description = "Плата A", .serialNumber = "SN01"});
  Answer(again);
  RunUntil([&] { return GetIOWrapper()->GetDeviceList(kNormalMode).size() == 1; }, 2s);
  ConnectWithTheListedBoard(*frame);
  EXPECT_TRUE(GetIOWrapper()->IsConnected());
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(frame->OptionsPane().Grid()->isEnabled());
  EXPECT_FALSE(again.Writes().empty());
}

TEST_F(ScriptedBoardUnplugTest, RemovedDuringAFullUpdateTheUpdateEndsWithOneMessage) {
  ConnectWithTheListedBoard(*frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  // Pulled out halfway through: the hundredth command is never answered, and the board
  // leaves the bus while the program waits for its reply.
  std::atomic<int> answered = 0;
  board->SetResponder([&](const TBoardBytes& packet) -> std::optional<TBoardReply> {
    if (++answered >= 100) return std::nullopt;
    firmware.Receive(packet);
    TBoardBytes reply(firmware.BytesWaiting());
    reply.resize(firmware.TakeReply(reply.data(), static_cast<std::uint32_t>(reply.size())));
    if (reply.empty()) return std::nullopt;
    return TBoardReply{.bytes = reply};
  });
  std::thread puller([&] {
    while (answered < 100) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    board->Unplug();
  });
  QElapsedTimer timer;
  timer.start();
  frame->Action(cmd::kUpdateAllRegisters)->trigger();
  EXPECT_LT(timer.elapsed(), 3000);
  puller.join();
  RunFor(500ms);
  ExpectToldOnceAndDisconnected();
  EXPECT_EQ(answered, 100) << "nothing more was sent";
}

TEST_F(ScriptedBoardUnplugTest, TheDeviceDialogFollowsTheBus) {
  CDeviceSelectDlg dialog(*GetIOWrapper(), kNormalMode, &*frame);
  ASSERT_EQ(dialog.DeviceList()->count(), 1);
  board->Unplug();
  EXPECT_LT(RunUntil([&] { return dialog.DeviceList()->count() == 0; }, 3s), 1s);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  TScriptedUsbBoard& again = bus.AddBoard({.description = "Плата B", .serialNumber = "SN02"});
  Answer(again);
  EXPECT_LT(RunUntil([&] { return dialog.DeviceList()->count() == 1; }, 3s), 1s);
  EXPECT_EQ(dialog.DeviceList()->currentText(), "Плата B (SN02)");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace riradevir::testing
