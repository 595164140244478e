// The frame's command rules and its connect, disconnect and firmware flows.

#include "gui/frame/main_frame.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>

#include "gui/dialogs/cicero_dlg.h"
#include "gui/commands/command_ids.h"
#include "gui/dialogs/device_select_dlg.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/registers_set.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"
#include "testing/usb_fake.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// Presses OK as the user would, so the dialog's own accept() runs.
int Accept(QDialog& dialog) {
  dialog.accept();
  // After accept() the result is QDialog::Accepted, and that value is what the step hands back.
  return dialog.result();
}

// True when every pane refuses input.
std::vector<bool> PaneLocks(CMainFrame& frame) {
  // Nine entries in a fixed order, each true when that grid, toolbar or mode combo is disabled.
  // They are compared against kAllLocked and kAllUnlocked, which have the same length.
  return {!frame.RegistersGrid().Grid()->isEnabled(),
          !frame.RegistersGrid().ToolBar()->isEnabled(),
          !frame.OptionsPane().Grid()->isEnabled(),
          !frame.RegisterFieldsPane().Grid()->isEnabled(),
          !frame.RegisterFieldsPane().ToolBar()->isEnabled(),
          !frame.Channel1Pane().ModeCombo()->isEnabled(),
          !frame.Channel1Pane().MainToolBar()->isEnabled(),
          !frame.Channel2Pane().ModeCombo()->isEnabled(),
          !frame.Channel2Pane().MainToolBar()->isEnabled()};
}

// Both vectors have nine entries, one for each entry PaneLocks returns.
const std::vector<bool> kAllLocked(9, true);
const std::vector<bool> kAllUnlocked(9, false);

class MainFrameTest : public TGuiTest {
 protected:
  // Each test gets a fresh frame built on the fixture's shared IO wrapper and register set.
  std::unique_ptr<CMainFrame> frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
};

// The expected enabled state of one command, while disconnected and while connected.
struct TRuleCase {
  int id;
  bool enabledDisconnected;
  bool enabledConnected;
};

// Connect, load configuration, firmware update and demonstration mode are offered only while
// disconnected, and disconnect only while connected. The other commands stay enabled in both
// states.
const TRuleCase kRules[] = {
    {cmd::kConnect, true, false},
    {cmd::kDisconnect, false, true},
    {cmd::kLoadConfig, true, false},
    {cmd::kSaveConfig, true, true},
    {cmd::kExportSequence, true, true},
    {cmd::kExit, true, true},
    {cmd::kToggleToolbar, true, true},
    {cmd::kCustomize, true, true},
    {cmd::kUpdateRegister, true, true},
    {cmd::kUpdateAllRegisters, true, true},
    {cmd::kUpdateFlags, true, true},
    {cmd::kFirmwareUpdate, true, false},
    {cmd::kDemoMode, true, false},
    {cmd::kAbout, true, true},
    {cmd::kViewComment, true, true},
    {cmd::kResetLayout, true, true},
};

void ExpectRules(CMainFrame& frame, bool connected) {
  for (const auto& rule : kRules) {
    // The trace names the command id of a failing rule. The ASSERT leaves only ExpectRules when an
    // action is missing.
    SCOPED_TRACE(rule.id);
    ASSERT_NE(frame.Action(rule.id), nullptr);
    EXPECT_EQ(frame.Action(rule.id)->isEnabled(),
              connected ? rule.enabledConnected : rule.enabledDisconnected);
  }
}

TEST_F(MainFrameTest, EnableAndCheckRulesFollowConnectionAndDemonstrationMode) {
  ExpectRules(*frame, false);
  EXPECT_FALSE(frame->Action(cmd::kDemoMode)->isChecked());

  // Triggering the action switches emulation on for the whole process and checks the action. The
  // rules do not change because the frame is still disconnected.
  frame->Action(cmd::kDemoMode)->trigger();
  EXPECT_TRUE(EmulationMode());
  EXPECT_TRUE(frame->Action(cmd::kDemoMode)->isChecked());
  ExpectRules(*frame, false);

  modals.Then(Accept);
  frame->Action(cmd::kConnect)->trigger();
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  ExpectRules(*frame, true);
  EXPECT_TRUE(frame->Action(cmd::kDemoMode)->isChecked());

  // The mode cannot change under an open connection, even when asked directly.
  frame->OnDemoMode();
  EXPECT_TRUE(EmulationMode());

  // After disconnecting, the demonstration action works again, and triggering it turns emulation
  // off.
  frame->Action(cmd::kDisconnect)->trigger();
  ExpectRules(*frame, false);
  frame->Action(cmd::kDemoMode)->trigger();
  EXPECT_FALSE(EmulationMode());
  EXPECT_FALSE(frame->Action(cmd::kDemoMode)->isChecked());
}

TEST_F(MainFrameTest, OpeningAMenuReevaluatesTheRules) {
  SetEmulationMode(true);
  GetIOWrapper()->Connect(0, kNormalMode);  // behind the frame's back
  // Emitting aboutToShow for every menu runs the rule update that opening a menu runs. This is the
  // only way the frame learns of the connection made directly on the wrapper.
  for (QAction* popup : frame->menuBar()->actions()) emit popup->menu()->aboutToShow();
  EXPECT_FALSE(frame->Action(cmd::kConnect)->isEnabled());
  EXPECT_TRUE(frame->Action(cmd::kDisconnect)->isEnabled());
  EXPECT_TRUE(frame->Action(cmd::kDemoMode)->isChecked());
}

TEST_F(MainFrameTest, MenusToolbarAndKeysAreLaidOutAsTheCommandTableSays) {
  QStringList titles;
  for (QAction* popup : frame->menuBar()->actions()) titles << popup->text();
  // The titles include the ampersand shortcut markers; "Сервис" has none.
  EXPECT_EQ(titles, QStringList({"&Меню", "&Вид", "Сервис", "&Помощь"}));

  QList<int> toolbar;
  // Each action's data holds its command id. A separator is recorded as 0, so the gap between the
  // connect pair and the configuration pair is checked too.
  for (QAction* action : frame->MainToolBar()->actions())
    toolbar << (action->isSeparator() ? 0 : action->data().toInt());
  EXPECT_EQ(toolbar,
            QList<int>({cmd::kConnect, cmd::kDisconnect, 0, cmd::kLoadConfig, cmd::kSaveConfig}));
  EXPECT_EQ(frame->MainToolBar()->windowTitle(), "Главный");

  EXPECT_EQ(frame->Action(cmd::kUpdateRegister)->shortcut(), QKeySequence("F5"));
  EXPECT_EQ(frame->Action(cmd::kUpdateAllRegisters)->shortcut(), QKeySequence("F6"));
  EXPECT_EQ(frame->Action(cmd::kUpdateFlags)->shortcut(), QKeySequence("F7"));
  EXPECT_EQ(frame->Action(cmd::kConnect)->statusTip(), "Установить соединение");
  EXPECT_EQ(frame->Action(cmd::kConnect)->toolTip(), "Соединиться");
  EXPECT_EQ(frame->Action(cmd::kDisconnect)->toolTip(), "Разъединиться");
}

TEST_F(MainFrameTest, PanesStartLockedAndADemonstrationConnectUnlocksThem) {
  EXPECT_EQ(PaneLocks(*frame), kAllLocked);
  SetEmulationMode(true);
  // In emulation, the device choice opens in normal mode and offers the emulated device.
  modals.Then([](QDialog& dialog) {
    auto& select = dynamic_cast<CDeviceSelectDlg&>(dialog);
    EXPECT_EQ(select.mode, kNormalMode);
    EXPECT_EQ(select.DeviceList()->currentText(), "Эмуляция устройства");
    return Accept(dialog);
  });
  frame->OnConnect();
  EXPECT_TRUE(GetIOWrapper()->IsConnected());
  EXPECT_EQ(PaneLocks(*frame), kAllUnlocked);
  EXPECT_TRUE(messages.Messages().empty());

  frame->OnDisconnect();
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
  EXPECT_EQ(PaneLocks(*frame), kAllLocked);
}

TEST_F(MainFrameTest, CancelledDeviceChoiceLeavesEverythingAsItWas) {
  SetEmulationMode(true);
  frame->OnConnect();  // no step: the dialog is cancelled
  EXPECT_EQ(modals.Shown(), std::vector<QString>{"Выбор устройства"});
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
  EXPECT_EQ(PaneLocks(*frame), kAllLocked);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(MainFrameTest, AConnectThatFailsOtherwiseReportsAndLeavesThePanesLocked) {
  // The fake lists one board, and the next Open fails with kUsbDeviceIoFailed. That failure
  // produces the first message.
  auto usb = std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"1", "Плата"}});
  UseBackend(usb);
  usb->FailNext(UsbOp::Open, kUsbDeviceIoFailed);
  modals.Then(Accept);
  frame->OnConnect();
  // The reload that follows reaches no board and is reported as well.
  EXPECT_EQ(messages.Texts(),
            (std::vector<QString>{"Device io failed", "Отладочная плата не подключена."}));
  // Only the first reported message's caption is checked.
  EXPECT_EQ(messages.Messages().front().caption, "Ошибка");
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
  // The reload failed and the link is closed: an unlocked pane could only fail its edits.
  EXPECT_EQ(PaneLocks(*frame), kAllLocked);
}

TEST_F(MainFrameTest, FirmwareUpdateOpensTheChosenBootloaderBoardAndReportsSuccess) {
  // Of the two devices, only "2~" appears in the bootloader choice, so the dialog lists one entry.
  // Open is still called with device 1: its index in the backend's list, not the dialog's row 0.
  auto usb = std::make_shared<TRecordingUsbDevice>(
      std::vector<TFakeUsbDevice>{{"1", "Плата"}, {"2~", "Загрузчик"}});
  UseBackend(usb);
  modals.Then([](QDialog& dialog) {
    auto& select = dynamic_cast<CDeviceSelectDlg&>(dialog);
    EXPECT_EQ(select.mode, kBootloaderMode);
    EXPECT_EQ(select.DeviceList()->count(), 1);
    return Accept(dialog);
  });
  // The second step runs inside the firmware dialog while the bootloader link is still open.
  modals.Then([](QDialog& dialog) {
    EXPECT_TRUE(GetIOWrapper()->IsConnected());
    return Accept(dialog);
  });
  frame->OnFirmwareUpdate();
  ASSERT_EQ(modals.Shown(), (std::vector<QString>{"Выбор устройства", "Загрузка микропрограммы"}));
  ASSERT_EQ(usb->Calls(UsbOp::Open).size(), 1u);
  EXPECT_EQ(usb->Calls(UsbOp::Open).front().device, 1u);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages().front().text, "Микропрограмма успешна обновлена!");
  EXPECT_EQ(messages.Messages().front().icon, QMessageBox::Information);
}

TEST_F(MainFrameTest, CancelledFirmwareDialogDisconnectsWithoutSuccessMessage) {
  auto usb =
      std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"2~", "Загрузчик"}});
  UseBackend(usb);
  // The device choice is accepted and the firmware dialog is rejected. The link is then closed and
  // no success box appears.
  modals.Then(Accept);
  modals.Then([](QDialog& dialog) {
    dialog.reject();
    return static_cast<int>(QDialog::Rejected);
  });
  frame->OnFirmwareUpdate();
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(MainFrameTest, CommentViewerShowsTheConfigurationComment) {
  QString shown;
  // Reads the text box of the comment dialog before accepting it. With no comment set, it shows
  // "Без комментариев".
  const auto capture = [&shown](QDialog& dialog) {
    shown = dynamic_cast<CCiceroDlg&>(dialog).TextBox()->toPlainText();
    return Accept(dialog);
  };
  modals.Then(capture);
  frame->Action(cmd::kViewComment)->trigger();
  EXPECT_EQ(shown, "Без комментариев");

  // The comment given to the frame is shown on the next view, whether the view is opened by the
  // action or by calling OnViewComment.
  frame->SetConfigComment("Стенд 3");
  modals.Then(capture);
  frame->OnViewComment();
  EXPECT_EQ(shown, "Стенд 3");
}

TEST_F(MainFrameTest, ClosingWhileConnectedClosesTheLink) {
  SetEmulationMode(true);
  GetIOWrapper()->Connect(0, kNormalMode);
  // A close while connected is accepted and closes the link on the way.
  EXPECT_TRUE(frame->close());
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
}

}  // namespace
}  // namespace riradevir::testing
