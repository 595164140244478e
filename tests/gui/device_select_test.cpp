// The device selection dialog against virtual boards of both kinds.

#include <QComboBox>
#include <QPushButton>

#include "gui/dialogs/device_select_dlg.h"
#include "gui/frame/main_frame.h"
#include "logic/registers_set.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"
#include "testing/usb_fake.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// Entries returns the combo's item texts in their displayed order.
QStringList Entries(const CDeviceSelectDlg& dialog) {
  QStringList entries;
  for (int i = 0; i < dialog.DeviceList()->count(); ++i)
    entries << dialog.DeviceList()->itemText(i);
  return entries;
}

// A board counts as a bootloader only through an invalid signature. The description and serial
// become the listed text "description (serial)".
sim::TBoardConfig Board(const char* description, bool inBootloader, const char* serial) {
  sim::TBoardConfig config;
  config.description = description;
  config.serialNumber = serial;
  config.signatureValid = !inBootloader;
  return config;
}

class DeviceSelectTest : public TGuiTest {
 protected:
  DeviceSelectTest() {
    // Enumeration order differs from the sorted order, and the kinds are interleaved.
    boards->AddBoard(Board("Плата Б", false, "S4"));     // 0
    boards->AddBoard(Board("Загрузчик Б", true, "S3"));  // 1
    boards->AddBoard(Board("Плата А", false, "S2"));     // 2
    boards->AddBoard(Board("Загрузчик А", true, "S1"));  // 3
    UseBackend(boards);
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards = std::make_shared<sim::TVirtualUsbBackend>();
};

struct TPickCase {
  int mode;
  QStringList entries;
  int pick;
  std::uint32_t deviceNumber;
};

// Only boards of the requested mode are listed, sorted by text. A choice maps back to the board's
// enumeration position: "Плата Б" at list position 1 is board 0.
TEST_F(DeviceSelectTest, ListsOnlyBoardsOfTheModeSortedAndMapsTheChoiceToItsBoard) {
  const TPickCase cases[] = {
      {kNormalMode, {"Плата А (S2)", "Плата Б (S4)"}, 0, 2},
      {kNormalMode, {"Плата А (S2)", "Плата Б (S4)"}, 1, 0},
      {kBootloaderMode, {"Загрузчик А (S1)", "Загрузчик Б (S3)"}, 0, 3},
      {kBootloaderMode, {"Загрузчик А (S1)", "Загрузчик Б (S3)"}, 1, 1},
  };
  for (const auto& c : cases) {
    // mode * 10 + pick gives each case a distinct trace number.
    SCOPED_TRACE(c.mode * 10 + c.pick);
    CDeviceSelectDlg dialog(*GetIOWrapper(), c.mode);
    EXPECT_EQ(Entries(dialog), c.entries);
    EXPECT_EQ(dialog.DeviceList()->currentIndex(), 0);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.DeviceList()->setCurrentIndex(c.pick);
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedIndex, c.pick);
    EXPECT_EQ(dialog.SelectedDeviceNumber(), c.deviceNumber);
  }
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DeviceSelectTest, ConnectOpensTheBoardTheUserChose) {
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  modals.Then([](QDialog& dialog) {
    auto& select = dynamic_cast<CDeviceSelectDlg&>(dialog);
    select.DeviceList()->setCurrentIndex(1);  // "Плата Б", the first board enumerated
    select.OkButton()->click();
    return select.result();
  });
  frame.OnConnect();
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  EXPECT_TRUE(messages.Messages().empty());
  // Transfers on board 0 and none on board 2 show that the board chosen in the list is the one
  // opened.
  EXPECT_FALSE(boards->Boards()[0]->Transfers().empty());
  EXPECT_TRUE(boards->Boards()[2]->Transfers().empty());
}

using DeviceSelectEmptyTest = TGuiTest;

// With no boards, OK stays disabled until Refresh lists a board and selects it.
TEST_F(DeviceSelectEmptyTest, OkWaitsForABoardAndRefreshFindsIt) {
  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  UseBackend(boards);
  CDeviceSelectDlg dialog(*GetIOWrapper(), kNormalMode);
  EXPECT_TRUE(Entries(dialog).isEmpty());
  EXPECT_FALSE(dialog.OkButton()->isEnabled());

  boards->AddBoard();
  dialog.RefreshButton()->click();
  // The default virtual board lists under this description and serial.
  EXPECT_EQ(Entries(dialog), QStringList{"Виртуальная отладочная плата (VB000001)"});
  EXPECT_EQ(dialog.DeviceList()->currentIndex(), 0);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

// In demonstration mode, one emulated entry is listed in place of the four virtual boards.
TEST_F(DeviceSelectTest, DemonstrationModeListsTheEmulatedDevice) {
  SetEmulationMode(true);
  CDeviceSelectDlg dialog(*GetIOWrapper(), kNormalMode);
  EXPECT_EQ(Entries(dialog), QStringList{"Эмуляция устройства"});
}

using DeviceSelectFailureTest = TGuiTest;

TEST_F(DeviceSelectFailureTest, AListingErrorIsShownAndTheDialogOpensEmpty) {
  auto usb = std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"1", "Плата"}});
  UseBackend(usb);
  // Only the next DeviceCount call fails, so the error happens while the dialog is being built.
  usb->FailNext(UsbOp::DeviceCount, kUsbSystemError);
  CDeviceSelectDlg dialog(*GetIOWrapper(), kNormalMode);
  // The USB error is shown as its own text, and the dialog still opens.
  EXPECT_EQ(messages.Texts(), std::vector<QString>{"System error"});
  EXPECT_TRUE(Entries(dialog).isEmpty());
  EXPECT_FALSE(dialog.OkButton()->isEnabled());

  // The same failure on "Обновить" is reported and the dialog stays usable.
  usb->FailNext(UsbOp::DeviceCount, kUsbSystemError);
  dialog.RefreshButton()->click();
  // A failed refresh adds a second message. The following refresh succeeds, because FailNext
  // covers only one call.
  EXPECT_EQ(messages.Texts().size(), 2u);
  dialog.RefreshButton()->click();
  EXPECT_EQ(Entries(dialog), QStringList{"Плата (1)"});
}

}  // namespace
}  // namespace riradevir::testing
