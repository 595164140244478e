// The registers pane and the register fields pane against the virtual board: typed texts,
// groups, the profile selector, full and single updates, field rows, search.

#include <QLineEdit>
#include <QProgressBar>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/items/item_button.h"
#include "gui/items/item_number_hex.h"
#include "gui/panes/register_fields_pane.h"
#include "gui/panes/registers_property_grid.h"
#include "gui/propertygrid/grid_item_bool.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/file_dialogs.h"
#include "logic/chip_ids.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board.h"
#include "support/board_writes.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// Resolves the chip address of a register from the shared registers set for a given channel and
// profile. The tests pass -1 where a register is taken without a channel or profile, as Held's
// defaults do.
std::uint16_t AddressOf(int id, int channel, int profile) {
  return GetRegistersSet()->Get(id, channel, profile)->GetAddress();
}

// Each test gets one virtual board on a virtual USB backend and both panes built over the shared
// registers set. The order in the constructor matters: the backend is installed, the board is
// connected in normal mode, and only then are the panes created and unlocked.
class RegisterViewsTest : public TGuiTest {
 protected:
  RegisterViewsTest() {
    boards_ = std::make_shared<sim::TVirtualUsbBackend>();
    board = boards_->AddBoard();
    UseBackend(boards_);
    GetIOWrapper()->Connect(0, kNormalMode);
    registers.Create(&host);
    fields.Create(&host);
    registers.LockPane(false);
    fields.LockPane(false);
  }

  // Reads what the virtual chip actually holds at the register's address. This is independent of
  // what either grid shows, so it checks what reached the board rather than what the pane
  // believes.
  std::uint16_t Held(int id, int channel = -1, int profile = -1) {
    return board->Chip().Held(AddressOf(id, channel, profile));
  }
  CPropertyGrid& Grid() { return *registers.Grid(); }
  // Looks a row up by its caption path. A missing row is a non-fatal failure that names the path
  // joined with '/', and nullptr is still returned to the caller.
  CPropertyGridItem* Row(const QStringList& path) {
    CPropertyGridItem* row = Grid().FindPath(path);
    EXPECT_NE(row, nullptr) << path.join('/').toStdString();
    return row;
  }
  // The register writes the board received, as (address, value).
  std::vector<std::pair<int, int>> Writes() const { return RegisterWrites(*board); }

  // The backend is kept for the fixture's life. The two panes are member-initialised before the
  // constructor body runs, so Create only attaches them to host.
  std::shared_ptr<sim::TVirtualUsbBackend> boards_;
  std::shared_ptr<sim::TVirtualBoard> board;
  QWidget host;
  CRegistersPropertyGrid registers{*GetRegistersSet()};
  CRegisterFieldsPane fields{*GetRegistersSet()};
};

// Typed texts are taken as hex and shown as spaced bytes, so "1a2" gives 0x01A2 and "01 A2". A
// rejected text rewrites whatever value the register already has. That makes the cases
// order-dependent: "12345" and "0x12" both expect the 0x01A2 left by the first case.
TEST_F(RegisterViewsTest, TypedRegisterTextsAreWrittenAndReadBack) {
  struct Case {
    QString typed;
    QString shown;
    std::uint16_t held;
  };
  const Case cases[] = {
      {"1a2", "01 A2", 0x01A2},
      {"12345", "01 A2", 0x01A2},  // too long: the unchanged value is written again
      {"0x12", "01 A2", 0x01A2},   // no prefix
      {"ff ff", "FF FF", 0xFFFF},
      {"", "00 00", 0x0000},
  };
  CPropertyGridItem* row = Row({"Общие", "SEL_REG"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Transfers are cleared per case, so Writes holds exactly what this one typed text caused: a
    // single write of the held value.
    board->ClearTransfers();
    EXPECT_TRUE(Grid().TypeText(row, c.typed));
    EXPECT_EQ(Grid().ShownValue(row), c.shown);
    EXPECT_EQ(Held(reg::SEL_REG), c.held);
    EXPECT_EQ(Writes(),
              (std::vector<std::pair<int, int>>{{AddressOf(reg::SEL_REG, -1, -1), c.held}}));
  }
  // Rejected texts do not raise any message.
  EXPECT_TRUE(messages.Messages().empty());
}

// The LS_F1 group spans three registers, LS_F1_LOW to LS_F1_LOW + 2, and takes twelve hex digits.
// Short texts are zero-padded on the left, so "ab" lands wholly in LOW.
TEST_F(RegisterViewsTest, GroupTextsSpreadOverTheirMembers) {
  CPropertyGridItem* group = Row({"Канал 1", "LS_F1"});
  ASSERT_TRUE(Grid().TypeText(group, "ab"));
  EXPECT_EQ(Grid().ShownValue(group), "00 00 00 00 00 AB");
  EXPECT_EQ(Held(reg::LS_F1_LOW, 0), 0x00AB);
  EXPECT_EQ(Grid().ShownValue(group->FindChild("LOW")), "00 AB");

  // Digits fill from the top: "1234" goes to LOW + 2, "5678" to + 1, "9abc" to LOW.
  ASSERT_TRUE(Grid().TypeText(group, "123456789abc"));
  EXPECT_EQ(Held(reg::LS_F1_LOW + 2, 0), 0x1234);
  EXPECT_EQ(Held(reg::LS_F1_LOW + 1, 0), 0x5678);
  EXPECT_EQ(Held(reg::LS_F1_LOW, 0), 0x9ABC);
  EXPECT_EQ(Held(reg::LS_F1_LOW, 1), 0);  // the other channel is untouched

  // Thirteen digits are refused and the text is rebuilt from the members.
  Grid().TypeText(group, "1234567890abc");
  EXPECT_EQ(Grid().ShownValue(group), "12 34 56 78 9A BC");
  // A member edited alone shows in its group.
  Grid().TypeText(group->FindChild("HIGH"), "1");
  EXPECT_EQ(Grid().ShownValue(group), "00 01 56 78 9A BC");
}

// Profile 5 of channel index 0 is written straight through the registers set, and the full update
// brings it into the pane's records. The Ph row under the selector still shows 00 00 until the
// selector is set to 5.
TEST_F(RegisterViewsTest, TheProfileSelectorRebindsItsRowsToTheChosenProfile) {
  GetRegistersSet()->Get(reg::Ph, 0, 5)->Write(0x1234);
  registers.OnCommand(cmd::kUpdateAllRegisters);
  auto* selector = registers.ProfileSelector(0);
  ASSERT_NE(selector, nullptr);
  selector->Expand();
  CPropertyGridItem* ph = selector->FindChild("Ph");
  EXPECT_EQ(Grid().ShownValue(ph), "00 00");

  // Choosing a profile rebinds the rows rather than editing anything. The selector is not bold,
  // and the row's description gains an address.
  ASSERT_TRUE(Grid().TypeText(selector, "5"));
  EXPECT_EQ(Grid().ShownValue(ph), "12 34");
  EXPECT_FALSE(Grid().IsShownBold(selector));
  EXPECT_NE(ph->Description().indexOf("Адрес 0x"), -1);

  // An edit now goes to profile 5 of channel 1 only.
  ASSERT_TRUE(Grid().TypeText(ph, "4321"));
  EXPECT_EQ(Held(reg::Ph, 0, 5), 0x4321);
  EXPECT_EQ(Held(reg::Ph, 1, 5), 0x0000);

  // Choosing "Все" binds the rows back, and Ph shows 00 00 again.
  ASSERT_TRUE(Grid().TypeText(selector, "Все"));
  EXPECT_EQ(Grid().ShownValue(ph), "00 00");
}

// ReloadAfterConnect makes the loaded values the reference. A later update shows bold only the
// rows whose read value differs from that reference: SEL_REG, now 0x0042, and not CTR.
TEST_F(RegisterViewsTest, AFullUpdateHighlightsWhatChangedAndStopsAtTheFirstFailure) {
  registers.ReloadAfterConnect();
  GetRegistersSet()->Get(reg::SEL_REG, -1, -1)->Write(0x0042);
  registers.OnCommand(cmd::kUpdateAllRegisters);
  CPropertyGridItem* sel = Row({"Общие", "SEL_REG"});
  EXPECT_EQ(Grid().ShownValue(sel), "00 42");
  EXPECT_TRUE(Grid().IsShownBold(sel));
  EXPECT_FALSE(Grid().IsShownBold(Row({"Общие", "CTR"})));

  // F5 on the row takes its value as the reference.
  Grid().Select(sel);
  // Updating one selected row also makes its new value its reference, so the bold goes.
  registers.OnCommand(cmd::kUpdateRegister);
  EXPECT_FALSE(Grid().IsShownBold(sel));

  // The board leaves the bus after 100 transfers (50 register reads).
  const std::vector<TRegisterRecord> before(registers.Records().begin(), registers.Records().end());
  GetRegistersSet()->Get(reg::SEL_REG, -1, -1)->Write(0x0043);
  GetRegistersSet()->Get(reg::T_out4, 1, -1)->Write(0x0044);
  // Each register read costs two transfers, so the board vanishes after 50 reads. That is far
  // enough for SEL_REG but not for T_out4 of channel index 1, whose current value stays 0.
  board->SetFaults({.vanishAfterTransfers = 100});
  registers.OnCommand(cmd::kUpdateAllRegisters);
  // The failure stops the update with a single message, not one per unread register.
  ASSERT_EQ(messages.Messages().size(), 1u);
  auto record = registers.Records().begin();
  for (std::size_t i = 0; i < before.size(); ++i, ++record) {
    EXPECT_EQ(record->referenceValue, before[i].currentValue) << i;
    if (record->id == reg::SEL_REG) {
      EXPECT_EQ(record->currentValue, 0x0043);  // read before the board left
    }
    if (record->id == reg::T_out4 && record->channel == 1) {
      EXPECT_EQ(record->currentValue, 0);  // never reached
    }
  }
}

// Rows in the fields pane are filled explicitly here. A choice text of index 0 means "on", so
// setting CMP_on leaves CTR holding 1 << 14 = 0x4000.
TEST_F(RegisterViewsTest, FieldRowsWriteOnlyTheirField) {
  fields.RefreshFields();
  CPropertyGrid& grid = *fields.Grid();
  CPropertyGridItem* cmp = grid.FindPath({"Регистр CTR", "[14] CMP_on"});
  ASSERT_NE(cmp, nullptr);
  ASSERT_TRUE(grid.TypeText(cmp, cmp->ChoiceTexts()[0]));  // on
  EXPECT_EQ(Held(reg::CTR), 1 << 14);
  EXPECT_TRUE(dynamic_cast<CPropertyGridItemBool*>(cmp)->GetBool());

  // A bit the board keeps at 0 (no clock: writes are not taken) clears its box again.
  CPropertyGridItem* dac = grid.FindPath({"Регистр CTR", "[13] DAC2_on"});
  // Without a clock the board takes no writes. The read-back then returns 0, and the box follows
  // the board rather than what was typed.
  board->SetClockPresent(false);
  grid.TypeText(dac, dac->ChoiceTexts()[0]);
  EXPECT_FALSE(dynamic_cast<CPropertyGridItemBool*>(dac)->GetBool());
  board->SetClockPresent(true);

  // Twelve buttons in CLR; "Установить" writes only its bit and reads nothing back.
  CPropertyGridItem* clr = grid.FindItem("Регистр CLR");
  ASSERT_EQ(clr->ChildCount(), 12);
  EXPECT_EQ(clr->Child(0)->Caption(), "[11] bist_clr");
  EXPECT_EQ(clr->Child(11)->Caption(), "[0] Clr_ph1");
  board->ClearTransfers();
  ASSERT_TRUE(grid.PressButton(clr->FindChild("[1] Clr_ph2")));
  EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{AddressOf(reg::CLR, -1, -1), 0x0002}}));
  EXPECT_EQ(board->Transfers().size(), 1u);

  // Channel 2's LS_CTR touches only channel 2.
  CPropertyGridItem* autoBit = grid.FindPath({"Регистр LS_CTR (Канал 2)", "[4] auto"});
  ASSERT_TRUE(grid.TypeText(autoBit, autoBit->ChoiceTexts()[0]));
  EXPECT_EQ(Held(reg::LS_CTR, 1), 1 << 4);
  EXPECT_EQ(Held(reg::LS_CTR, 0), 0);

  // A number row writes the field into the register's other bits.
  CPropertyGridItem* pr1 = grid.FindPath({"Регистр SEL_REG", "[5:0] Pr_1"});
  // Pr_1 covers bits 5:0. With 0xC000 stored, typing 2A gives 0xC02A, so the upper bits come from
  // the register's current value.
  GetRegistersSet()->Get(reg::SEL_REG, -1, -1)->Write(0xC000);
  ASSERT_TRUE(grid.TypeText(pr1, "2A"));
  EXPECT_EQ(Held(reg::SEL_REG), 0xC02A);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RegisterViewsTest, APaneFilledLaterShowsTheStoredValuesWithoutAskingTheBoard) {
  // The signal carries the registers pane's stored values to the fields pane. Typing in the
  // registers pane leaves the fields pane unfilled, because it has not been looked at yet.
  QObject::connect(&registers, &CRegistersPropertyGrid::CachedValuesChanged, &fields,
                   &CRegisterFieldsPane::ShowCachedValues);
  ASSERT_TRUE(Grid().TypeText(Row({"Общие", "SEL_REG"}), "c02a"));
  EXPECT_FALSE(fields.IsFilled());  // the update never fills a pane nobody looked at

  board->ClearTransfers();
  // The lookup finds Pr_1 at 0x2A, the low six bits of 0xC02A, with no transfers at all. The value
  // therefore comes from what the registers pane stored, not from a read.
  auto* pr1 =
      dynamic_cast<CItemNumberHex*>(fields.Grid()->FindPath({"Регистр SEL_REG", "[5:0] Pr_1"}));
  ASSERT_NE(pr1, nullptr);
  EXPECT_EQ(pr1->GetNumber(), 0x2A);
  EXPECT_TRUE(board->Transfers().empty());
}

TEST_F(RegisterViewsTest, AnUpdateOfTheFlagsWithoutABoardReportsTheFirstFailure) {
  // With no board, the flag update stops at its first failure and shows only the not-connected
  // text.
  GetIOWrapper()->Disconnect();
  fields.OnCommand(cmd::kUpdateFlags);
  EXPECT_EQ(messages.Texts(), std::vector<QString>{"Отладочная плата не подключена."});
}

// Filtering is case-insensitive, as "sel_reg" and "cmp_ON" show. A matching row keeps its parent
// rows visible, while non-matching siblings and other groups are hidden.
TEST_F(RegisterViewsTest, SearchShowsMatchesWithTheirGroupsAndRestoresTheTree) {
  auto shown = [&](const QStringList& path) { return Grid().IsRowShown(Row(path)); };
  board->ClearTransfers();
  registers.SearchBox()->setText("sel_reg");
  EXPECT_TRUE(shown({"Общие", "SEL_REG"}));
  EXPECT_TRUE(shown({"Общие"}));
  EXPECT_FALSE(shown({"Общие", "CTR"}));
  EXPECT_FALSE(shown({"Канал 1", "LS_CTR"}));

  // By chip address, with and without 0x: a member keeps its group row.
  const std::uint16_t mid = AddressOf(reg::LS_F1_LOW + 1, 0, -1);
  for (const QString& text :
       {QString("0x%1").arg(mid, 4, 16, QChar('0')), QString::number(mid, 16)}) {
    SCOPED_TRACE(text.toStdString());
    registers.SearchBox()->setText(text);
    EXPECT_TRUE(shown({"Канал 1", "LS_F1", "MID"}));
    EXPECT_TRUE(shown({"Канал 1", "LS_F1"}));
    EXPECT_FALSE(shown({"Общие", "SEL_REG"}));
  }

  // Under the profile selector, which stays and opens.
  auto* selector = registers.ProfileSelector(0);
  EXPECT_FALSE(selector->IsExpanded());
  // A match under the profile selector keeps the selector visible and expands it. Clearing the box
  // restores the earlier collapsed state.
  registers.SearchBox()->setText("offset");
  EXPECT_TRUE(Grid().IsRowShown(selector));
  EXPECT_TRUE(Grid().IsRowShown(selector->FindChild("Offset")));
  EXPECT_TRUE(selector->IsExpanded());

  registers.SearchBox()->clear();
  EXPECT_TRUE(shown({"Общие", "CTR"}));
  EXPECT_FALSE(selector->IsExpanded());
  EXPECT_TRUE(board->Transfers().empty());  // filtering never reaches the board

  fields.SearchBox()->setText("cmp_ON");
  EXPECT_TRUE(fields.Grid()->IsRowShown(fields.Grid()->FindPath({"Регистр CTR", "[14] CMP_on"})));
  EXPECT_FALSE(fields.Grid()->IsRowShown(fields.Grid()->FindPath({"Регистр CTR", "[4:0] cmx"})));
}

using RegisterViewsFrameTest = TGuiTest;

// CTR gets bit 14 through a direct connection before the frame exists, then the board is
// disconnected while keeping that value. Connecting through the frame must reload both views: CTR
// shows 40 00, not bold because the reload sets the reference, and CMP_on is on.
TEST_F(RegisterViewsFrameTest, ConnectReloadsBothViewsAndF6ShowsItsProgress) {
  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  auto board = boards->AddBoard();
  UseBackend(boards);
  GetIOWrapper()->Connect(0, kNormalMode);
  GetRegistersSet()->Get(reg::CTR, -1, -1)->Write(1 << 14);
  GetIOWrapper()->Disconnect();

  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  ConnectWithTheListedBoard(frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  CPropertyGridItem* ctr = frame.RegistersGrid().Grid()->FindPath({"Общие", "CTR"});
  EXPECT_EQ(frame.RegistersGrid().Grid()->ShownValue(ctr), "40 00");
  EXPECT_FALSE(frame.RegistersGrid().Grid()->IsShownBold(ctr));
  auto* cmp = dynamic_cast<CPropertyGridItemBool*>(
      frame.RegisterFieldsPane().Grid()->FindPath({"Регистр CTR", "[14] CMP_on"}));
  EXPECT_TRUE(cmp->GetBool());

  // After a full update the progress bar ends with both maximum and value equal to the record
  // count, which this test expects to be 873.
  frame.Action(cmd::kUpdateAllRegisters)->trigger();
  const int total = static_cast<int>(frame.RegistersGrid().Records().size());
  EXPECT_EQ(total, 873);
  EXPECT_EQ(frame.ReadProgressBar()->maximum(), total);
  EXPECT_EQ(frame.ReadProgressBar()->value(), total);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RegisterViewsFrameTest, ASnapshotWrittenToTheBoardShowsInBothViewsWithItsProgress) {
  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  boards->AddBoard();
  UseBackend(boards);
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  ConnectWithTheListedBoard(frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  // The file dialog is replaced by one that returns a fixed path in the test folder. The snapshot
  // is saved before CTR gains bit 14, so restoring it must clear CMP_on.
  const QString path = QString::fromStdString((folder.Path() / "before.json").string());
  const TFileDialogPresenter previous =
      SetFileDialogPresenter([path](const TFileRequest&) { return path; });
  frame.RegistersGrid().OnCommand(cmd::kSaveRegisterSnapshot);
  GetRegistersSet()->Get(reg::CTR, -1, -1)->Write(1 << 14);
  frame.Action(cmd::kUpdateAllRegisters)->trigger();
  auto* cmp = dynamic_cast<CPropertyGridItemBool*>(
      frame.RegisterFieldsPane().Grid()->FindPath({"Регистр CTR", "[14] CMP_on"}));
  ASSERT_TRUE(cmp->GetBool());

  frame.RegistersGrid().OnCommand(cmd::kRestoreRegisterSnapshot);
  // The previous presenter is put back right after the restore, before any ASSERT can end the test
  // early.
  SetFileDialogPresenter(previous);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].icon, QMessageBox::Information);
  // The fields pane shows what the restore wrote, without reading it again.
  EXPECT_FALSE(cmp->GetBool());
  // The restore sets its own progress format and counts more than 800 steps. The next full update
  // puts the reading format back.
  EXPECT_EQ(frame.ReadProgressBar()->format(), "Запись снимка в плату: %v из %m");
  EXPECT_GT(frame.ReadProgressBar()->maximum(), 800);
  EXPECT_EQ(frame.ReadProgressBar()->value(), frame.ReadProgressBar()->maximum());
  // A full update afterwards says what it does again.
  frame.Action(cmd::kUpdateAllRegisters)->trigger();
  EXPECT_EQ(frame.ReadProgressBar()->format(), "Чтение регистров: %v из %m");
}

TEST_F(RegisterViewsFrameTest, AnEditInOnePaneShowsInTheOtherWithoutMoreBoardTraffic) {
  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  auto board = boards->AddBoard();
  UseBackend(boards);
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  ConnectWithTheListedBoard(frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  CPropertyGrid& grid = *frame.RegistersGrid().Grid();
  CPropertyGrid& fields = *frame.RegisterFieldsPane().Grid();
  // Reads a field row as an int: a bool row gives 0 or 1, and any other row is taken as a hex
  // number.
  auto shownField = [&](const QStringList& path) {
    CPropertyGridItem* row = fields.FindPath(path);
    if (auto* flag = dynamic_cast<CPropertyGridItemBool*>(row)) return flag->GetBool() ? 1 : 0;
    return static_cast<int>(dynamic_cast<CItemNumberHex*>(row)->GetNumber());
  };

  enum class Edited { Registers, Fields };
  struct Case {
    const char* what;
    Edited edited;
    QStringList path;  // in the edited pane
    QString typed;
    int reg;
    std::uint16_t held;
    QStringList registerRow;
    QString registerText;
    QStringList fieldRow;
    int fieldValue;
  };
  // The cases run in order and build on each other. "flag clears" starts from CTR = 0x4000 set by
  // the first case. "number keeps" puts 0x15 into bits 5:0 of the 0xC02A left by the second case,
  // which gives 0xC015.
  const Case cases[] = {
      {"register sets a flag",
       Edited::Registers,
       {"Общие", "CTR"},
       "4000",
       reg::CTR,
       0x4000,
       {"Общие", "CTR"},
       "40 00",
       {"Регистр CTR", "[14] CMP_on"},
       1},
      {"register sets a number",
       Edited::Registers,
       {"Общие", "SEL_REG"},
       "c02a",
       reg::SEL_REG,
       0xC02A,
       {"Общие", "SEL_REG"},
       "C0 2A",
       {"Регистр SEL_REG", "[5:0] Pr_1"},
       0x2A},
      {"flag clears a register bit",
       Edited::Fields,
       {"Регистр CTR", "[14] CMP_on"},
       "",
       reg::CTR,
       0x0000,
       {"Общие", "CTR"},
       "00 00",
       {"Регистр CTR", "[14] CMP_on"},
       0},
      {"number keeps the other bits",
       Edited::Fields,
       {"Регистр SEL_REG", "[5:0] Pr_1"},
       "15",
       reg::SEL_REG,
       0xC015,
       {"Общие", "SEL_REG"},
       "C0 15",
       {"Регистр SEL_REG", "[5:0] Pr_1"},
       0x15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board->ClearTransfers();
    CPropertyGrid& edited = c.edited == Edited::Registers ? grid : fields;
    CPropertyGridItem* row = edited.FindPath(c.path);
    ASSERT_NE(row, nullptr);
    // A flag is typed as its choice text: the second is "off".
    const QString typed = c.typed.isEmpty() ? row->ChoiceTexts()[1] : c.typed;
    ASSERT_TRUE(edited.TypeText(row, typed));

    const int address = AddressOf(c.reg, -1, -1);
    EXPECT_EQ(board->Chip().Held(address), c.held);
    // Every write in a case goes to the edited register's address, and the last one is the held
    // value. The single read is the read-back of that same address, and the other pane is then
    // updated from it with no further traffic.
    const auto writes = RegisterWrites(*board);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), std::make_pair(address, static_cast<int>(c.held)));
    for (const auto& write : writes) EXPECT_EQ(write.first, address);
    EXPECT_EQ(RegisterReads(*board), std::vector<int>{address});  // the read-back, nothing more

    EXPECT_EQ(grid.ShownValue(grid.FindPath(c.registerRow)), c.registerText);
    EXPECT_EQ(shownField(c.fieldRow), c.fieldValue);
  }
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace riradevir::testing
