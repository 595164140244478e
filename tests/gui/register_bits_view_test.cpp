// The bit picture in the window against the virtual board: it follows the selection of both
// register views, a click on a bit writes as the views do and every view shows the result,
// unused and read-only bits send nothing, and it is greyed without a connection.

#include "gui/views/register_bits_view.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "gui/frame/main_frame.h"
#include "gui/items/item_number_hex.h"
#include "gui/propertygrid/grid_item_bool.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/chip_ids.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board.h"
#include "support/board_writes.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// Each test gets one virtual USB board behind the backend and a main frame connected to it. The
// helpers reach the frame's registers grid, its fields pane and the first bit picture.
class RegisterBitsViewTest : public TGuiTest {
 protected:
  // `frame` is already built from the I/O wrapper and register set, since members are constructed
  // before this body. The backend is installed first so the connection finds the single board
  // added here.
  RegisterBitsViewTest() {
    auto boards = std::make_shared<sim::TVirtualUsbBackend>();
    board = boards->AddBoard();
    UseBackend(boards);
    ConnectWithTheListedBoard(frame);
    EXPECT_TRUE(GetIOWrapper()->IsConnected());
  }

  CPropertyGrid& Registers() { return *frame.RegistersGrid().Grid(); }
  CPropertyGrid& Fields() { return *frame.RegisterFieldsPane().Grid(); }
  // Clicks and typing go to picture 0; RegisterBits(1) is the other picture, checked only for
  // following the selection.
  CRegisterBitsView& Bits() { return frame.RegisterBits(0); }
  void Select(CPropertyGrid& grid, const QStringList& path) {
    CPropertyGridItem* row = grid.FindPath(path);
    // ASSERT_NE in a void helper ends only the helper, so a missing path leaves the selection
    // unchanged while the test goes on with a recorded failure.
    ASSERT_NE(row, nullptr) << path.join('/').toStdString();
    grid.Select(row);
  }
  void ClickBit(int bit) {
    QTest::mouseClick(&Bits(), Qt::LeftButton, {}, Bits().CellRect(bit).center());
  }
  // Channels count from 0, so channel 0 is the grid's "Канал 1", and -1 stands for the common
  // registers. The profile passed is -1 for every lookup through this helper.
  int Address(int id, int channel) { return GetRegistersSet()->Get(id, channel, -1)->GetAddress(); }
  int FieldShown(const QStringList& path) {
    CPropertyGridItem* row = Fields().FindPath(path);
    // One-bit fields are boolean rows read as 0 or 1, and wider ones are hex number rows. Any
    // other row, including a missing one (dynamic_cast of null gives null), records a failure and
    // returns -1, which no case expects.
    if (auto* flag = dynamic_cast<CPropertyGridItemBool*>(row)) return flag->GetBool() ? 1 : 0;
    if (auto* number = dynamic_cast<CItemNumberHex*>(row)) return number->GetNumber();
    ADD_FAILURE() << path.join('/').toStdString();
    return -1;
  }

  std::shared_ptr<sim::TVirtualBoard> board;
  CMainFrame frame{*GetIOWrapper(), *GetRegistersSet()};
};

// Labels run from the high bits down, and each run of unused bits shows as a dash: in CTR, bit 15
// and the gap between DAC1_on and cmx. A group such as LS_F1 gets one [15:0] label per register.
TEST_F(RegisterBitsViewTest, FieldsComeFromTheChipMapWithTheUnusedBitsBetween) {
  struct Case {
    QStringList path;
    QStringList labels;
  };
  const Case cases[] = {
      {{"Общие", "SEL_REG"}, {"[15:14] LS2_stage", "[13:8] Pr_2", "[7:6] LS1_stage", "[5:0] Pr_1"}},
      {{"Общие", "CTR"}, {"—", "[14] CMP_on", "[13] DAC2_on", "[12] DAC1_on", "—", "[4:0] cmx"}},
      {{"Общие", "DEVID"}, {"[15:0] DEVID"}},
      {{"Канал 1", "LS_F1"}, {"[15:0] HIGH", "[15:0] MID", "[15:0] LOW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.join('/').toStdString());
    Select(Registers(), c.path);
    EXPECT_EQ(Bits().Labels(), c.labels);
    EXPECT_EQ(frame.RegisterBits(1).Labels(), c.labels);  // the other pane's picture follows
  }
  // A member of a group shows its whole group.
  Select(Registers(), {"Канал 1", "LS_F1", "MID"});
  // LS_F1 has three registers, so three labels mean the whole group is shown rather than MID
  // alone.
  EXPECT_EQ(Bits().Labels().size(), 3);
  // A row of the fields pane shows its register.
  Select(Fields(), {"Регистр CTR", "[14] CMP_on"});
  // Index 1 comes after the dash for CTR's unused bit 15, so finding CMP_on there shows the CTR
  // picture is up.
  EXPECT_EQ(Bits().Labels()[1], "[14] CMP_on");
}

// The cases build on each other: the second CTR click clears bit 14 set by the first. Bit 9 of
// SEL_REG is bit 1 of Pr_2 at 13:8, so that field shows 2. LS_F1 is a 48-bit group, and bit 40 is
// bit 8 of its third register, LS_F1_LOW + 2, held as 0x0100.
TEST_F(RegisterBitsViewTest, AClickWritesTheBitAndEveryViewShowsIt) {
  struct Case {
    const char* what;
    QStringList path;
    int bit;
    int id;
    int channel;
    std::uint16_t held;
    QString rowText;        // the registers grid's row of the selected path
    QStringList fieldPath;  // empty: no field row
    int fieldValue;
  };
  const Case cases[] = {
      {"a flag",
       {"Общие", "CTR"},
       14,
       reg::CTR,
       -1,
       0x4000,
       "40 00",
       {"Регистр CTR", "[14] CMP_on"},
       1},
      {"a flag again",
       {"Общие", "CTR"},
       14,
       reg::CTR,
       -1,
       0x0000,
       "00 00",
       {"Регистр CTR", "[14] CMP_on"},
       0},
      {"one bit of a number",
       {"Общие", "SEL_REG"},
       9,
       reg::SEL_REG,
       -1,
       0x0200,
       "02 00",
       {"Регистр SEL_REG", "[13:8] Pr_2"},
       2},
      {"a group's high word",
       {"Канал 1", "LS_F1"},
       40,
       reg::LS_F1_LOW + 2,
       0,
       0x0100,
       "01 00 00 00 00 00",
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(Registers(), c.path);
    // Clearing here means the write and read checks below see only what this click caused.
    board->ClearTransfers();
    ClickBit(c.bit);
    const int address = Address(c.id, c.channel);
    EXPECT_EQ(board->Chip().Held(address), c.held);
    const auto writes = RegisterWrites(*board);
    ASSERT_FALSE(writes.empty());
    // Only the last write is compared; it must carry the new 16-bit value to the register's own
    // address.
    EXPECT_EQ(writes.back(), std::make_pair(address, static_cast<int>(c.held)));
    EXPECT_EQ(RegisterReads(*board), std::vector<int>{address});  // the read-back only
    // The picture numbers bits across the whole group, so bit % 16 finds the bit inside the held
    // word: bit 40 is bit 8 of 0x0100.
    EXPECT_EQ(Bits().BitText(c.bit), ((c.held >> (c.bit % 16)) & 1) ? "1" : "0");
    EXPECT_EQ(Registers().ShownValue(Registers().FindPath(c.path)), c.rowText);
    if (!c.fieldPath.isEmpty()) {
      EXPECT_EQ(FieldShown(c.fieldPath), c.fieldValue);
    }
  }
  // The picture now shows the LS_F1 group with only bit 40 set: 2^40 is 1099511627776, printed in
  // hex as twelve digits for 48 bits.
  EXPECT_EQ(Bits().ValueText(), "1099511627776 = 0x010000000000");
  EXPECT_TRUE(messages.Messages().empty());
}

// Double-clicking a wide field's label opens a line editor, and Return closes it. The text is read
// as hex and must fit the field: Pr_1 has six bits, so 3F is the largest and 40 is refused.
// Refused texts leave the 0x003F from the second case, which is why the order matters.
TEST_F(RegisterBitsViewTest, AWiderFieldIsTypedIntoFromItsLabel) {
  struct Case {
    const char* what;
    QString typed;
    bool sent;
    std::uint16_t held;
  };
  const Case cases[] = {
      {"hexadecimal", "2a", true, 0x002A},
      {"the largest", "3F", true, 0x003F},
      {"too wide for six bits", "40", false, 0x003F},
      {"not hexadecimal", "zz", false, 0x003F},
      {"empty", "", false, 0x003F},
  };
  Select(Registers(), {"Общие", "SEL_REG"});
  const int address = Address(reg::SEL_REG, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board->ClearTransfers();
    QTest::mouseDClick(&Bits(), Qt::LeftButton, {}, Bits().LabelRect(0).center());
    QLineEdit* editor = Bits().Editor();
    ASSERT_NE(editor, nullptr);
    editor->setText(c.typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes after Return whether or not the text was taken.
    EXPECT_EQ(Bits().Editor(), nullptr);
    EXPECT_EQ(board->Chip().Held(address), c.held);
    // A value that was sent is followed by a read-back, so an empty read list shows that nothing
    // went to the board.
    EXPECT_EQ(RegisterReads(*board).empty(), !c.sent);
    // The fields pane shows the low six bits of what the board holds, also after a refused text.
    EXPECT_EQ(FieldShown({"Регистр SEL_REG", "[5:0] Pr_1"}), c.held & 0x3F);
  }
  // A one-bit field is clicked, never typed into.
  Select(Registers(), {"Общие", "CTR"});
  // The bit number given to LabelRect picks the field holding it, here CMP_on. A one-bit field
  // opens no editor on a double click.
  QTest::mouseDClick(&Bits(), Qt::LeftButton, {}, Bits().LabelRect(14).center());
  EXPECT_EQ(Bits().Editor(), nullptr);
  EXPECT_TRUE(messages.Messages().empty());
}

// The typed value is kept however the user leaves the editor, and written to the register the
// editor was opened on, also when leaving it selects another register; Esc drops it.
TEST_F(RegisterBitsViewTest, TheTypedValueIsWrittenHoweverTheEditorIsLeft) {
  // The window is shown and made active so that Tab and the click on the tree act through real
  // focus changes.
  frame.show();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  struct Case {
    const char* what;
    std::function<void(QLineEdit*)> leave;
    std::uint16_t held;
  };
  QTreeView* grid = Registers().findChild<QTreeView*>();
  const Case cases[] = {
      {"Return", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }, 0x0011},
      {"Tab", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Tab); }, 0x0012},
      {"a click on another register",
       [&](QLineEdit*) {
         CPropertyGridItem* ctr = Registers().FindPath({"Общие", "CTR"});
         // The CTR row is found in the tree model by caption, searching recursively for the first
         // match. value(0) gives an invalid index if nothing matches.
         const QModelIndex index = grid->model()
                                       ->match(grid->model()->index(0, 0), Qt::DisplayRole,
                                               ctr->Caption(), 1, Qt::MatchRecursive)
                                       .value(0);
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
       },
       0x0013},
      {"Esc", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Escape); }, 0x0013},
  };
  const int address = Address(reg::SEL_REG, -1);
  // Each case types the next number in hex (11, 12, 13, then 14), so the held value tells which
  // cases wrote. Esc types 14, but the board keeps the 0x0013 written by the click case.
  std::uint16_t typed = 0x11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(Registers(), {"Общие", "SEL_REG"});
    QTest::mouseDClick(&Bits(), Qt::LeftButton, {}, Bits().LabelRect(0).center());
    QLineEdit* editor = Bits().Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QString::number(typed++, 16));
    c.leave(editor);
    // Pending events are run before the checks, so any deferred closing of the editor has already
    // happened.
    QApplication::processEvents();
    EXPECT_EQ(Bits().Editor(), nullptr);
    EXPECT_EQ(board->Chip().Held(address), c.held);
    // CTR stays 0 even after the click case selects it, so the typed value went to SEL_REG, where
    // the editor was opened.
    EXPECT_EQ(board->Chip().Held(Address(reg::CTR, -1)), 0);
  }
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RegisterBitsViewTest, AFailedWriteIsReportedAndTheStoredValueShown) {
  Select(Registers(), {"Общие", "CTR"});
  // vanishAfterTransfers = 0 makes the board vanish at its first transfer, so the write fails. One
  // message appears, and bit 14 shows the stored 0 rather than the clicked 1.
  board->SetFaults({.vanishAfterTransfers = 0});
  ClickBit(14);
  EXPECT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(Bits().BitText(14), "0");
}

TEST_F(RegisterBitsViewTest, BitsThatCannotBeWrittenSendNothing) {
  struct Case {
    const char* what;
    QStringList path;
    int bit;
  };
  // Bits 15 and 8 of CTR lie in the unused runs shown as dashes, and DEVID is read-only. A click
  // on any of them makes no transfer at all, not even a read.
  const Case cases[] = {
      {"unused", {"Общие", "CTR"}, 15},
      {"unused inside", {"Общие", "CTR"}, 8},
      {"read-only register", {"Общие", "DEVID"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(Registers(), c.path);
    board->ClearTransfers();
    ClickBit(c.bit);
    EXPECT_TRUE(board->Transfers().empty());
  }
  // Disconnected: greyed, the stored value still shown, clicks ignored.
  Select(Registers(), {"Общие", "CTR"});
  // Bit 14 is set while still connected, so after disconnecting the picture must still show 1, and
  // the second click, which would clear it, is ignored.
  ClickBit(14);
  frame.OnDisconnect();
  EXPECT_TRUE(Bits().IsLocked());
  ClickBit(14);
  EXPECT_EQ(Bits().BitText(14), "1");
  EXPECT_TRUE(messages.Messages().empty());
}

using RegisterBitsDemoTest = TGuiTest;

TEST_F(RegisterBitsDemoTest, ClicksAndTypingWorkWithTheEmulatedDevice) {
  // Emulation mode is switched on before the frame is built and connected. LockAllPanes(false)
  // then unlocks the panes explicitly.
  SetEmulationMode(true);
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  GetIOWrapper()->Connect(0, kNormalMode);
  frame.LockAllPanes(false);
  CPropertyGrid& grid = *frame.RegistersGrid().Grid();
  grid.Select(grid.FindPath({"Общие", "SEL_REG"}));
  CRegisterBitsView& bits = frame.RegisterBits(0);
  EXPECT_FALSE(bits.IsLocked());
  // The click sets bit 9, and the typed 2a has bit 1 set in Pr_1. Both are expected to read back
  // as 0 with no error message.
  QTest::mouseClick(&bits, Qt::LeftButton, {}, bits.CellRect(9).center());
  QTest::mouseDClick(&bits, Qt::LeftButton, {}, bits.LabelRect(0).center());
  ASSERT_NE(bits.Editor(), nullptr);
  bits.Editor()->setText("2a");
  QTest::keyClick(bits.Editor(), Qt::Key_Return);
  // The emulated device reads every value back as 0.
  EXPECT_EQ(bits.BitText(9), "0");
  EXPECT_EQ(bits.BitText(1), "0");
  EXPECT_EQ(grid.ShownValue(grid.FindPath({"Общие", "SEL_REG"})), "00 00");
  EXPECT_TRUE(messages.Messages().empty());
  // Disconnecting at the end leaves the shared I/O wrapper unconnected once this local frame is
  // gone.
  GetIOWrapper()->Disconnect();
}

}  // namespace
}  // namespace riradevir::testing
