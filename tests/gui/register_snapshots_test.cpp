// Register snapshots in the registers pane against the virtual board: saving, comparing with
// a snapshot of the window or of the command-line program, the marks, stepping through the
// differences with the keyboard, writing a snapshot back to the board, and files that are not
// snapshots.

#include <QAbstractItemModel>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "gui/commands/command_ids.h"
#include "gui/panes/registers_property_grid.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/file_dialogs.h"
#include "logic/chip_ids.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "sim/faults.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

class RegisterSnapshotsTest : public TGuiTest {
 protected:
  RegisterSnapshotsTest() {
    boards_ = std::make_shared<sim::TVirtualUsbBackend>();
    board = boards_->AddBoard();
    UseBackend(boards_);
    GetIOWrapper()->Connect(0, kNormalMode);
    registers.Create(&host);
    registers.LockPane(false);
    previousPresenter_ = SetFileDialogPresenter([this](const TFileRequest& request) {
      requests.push_back(request);
      return answers.empty() ? QString() : answers.takeFirst();
    });
  }
  ~RegisterSnapshotsTest() override { SetFileDialogPresenter(previousPresenter_); }

  std::string Path(const char* name) const { return (folder.Path() / name).string(); }
  // A command of the toolbar's "Снимок" menu, chosen as the user does, the file dialog
  // answered with `file` (a name in the test's folder).
  void Choose(int id, const char* file = nullptr) {
    if (file) answers << QString::fromStdString(Path(file));
    auto* button = registers.ToolBar()->findChild<QToolButton*>("snapshotButton");
    ASSERT_NE(button, nullptr);
    for (QAction* action : button->menu()->actions()) {
      if (action->data().toInt() == id) {
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        return;
      }
    }
    FAIL() << "no menu command " << id;
  }
  // The command-line program in this process, on the same board, while the window is away.
  std::string RunCommandLine(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli(args, {in, out, err}, boards_), 0) << err.str();
    return out.str();
  }
  CPropertyGrid& Grid() { return *registers.Grid(); }
  CPropertyGridItem* Row(const QStringList& path) {
    CPropertyGridItem* row = Grid().FindPath(path);
    EXPECT_NE(row, nullptr) << path.join('/').toStdString();
    return row;
  }
  QModelIndex IndexOf(const CPropertyGridItem* row) {
    QAbstractItemModel* model = Grid().findChild<QTreeView*>()->model();
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, row->Caption(), -1, Qt::MatchRecursive);
    for (const QModelIndex& index : found)
      if (index.internalPointer() == row) return index;
    return {};
  }
  QString SelectedCaption() {
    CPropertyGridItem* row = Grid().SelectedItem();
    return row ? row->Caption() : QString();
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards_;
  std::shared_ptr<sim::TVirtualBoard> board;
  QWidget host;
  CRegistersPropertyGrid registers{*GetRegistersSet()};
  QStringList answers;
  std::vector<TFileRequest> requests;

 private:
  TFileDialogPresenter previousPresenter_;
};

TEST_F(RegisterSnapshotsTest, TheWindowAndTheCommandLineProgramReadEachOthersSnapshots) {
  Choose(cmd::kSaveRegisterSnapshot, "window.json");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].caption, "Сохранить снимок регистров");
  EXPECT_TRUE(messages.Messages().empty()) << messages.Texts().front().toStdString();
  // The window's snapshot is the program's `dump --json`, byte for byte.
  std::ifstream saved(Path("window.json"));
  const std::string text((std::istreambuf_iterator<char>(saved)), {});

  GetIOWrapper()->Disconnect();
  EXPECT_EQ(RunCommandLine({"--json", "dump"}), text);
  EXPECT_EQ(RunCommandLine({"dump", "--changed-since", Path("window.json")}),
            "NAME           CHANNEL PROFILE ADDRESS VALUE\n");
  RunCommandLine({"write", "SEL_REG", "0x0102"});
  RunCommandLine({"write", "Offset", "0x77", "--channel", "2", "--profile", "9"});
  std::ofstream(Path("program.json")) << RunCommandLine({"--json", "dump"});
  std::ofstream(Path("program.txt")) << RunCommandLine({"dump"});

  GetIOWrapper()->Connect(0, kNormalMode);
  registers.OnCommand(cmd::kUpdateAllRegisters);
  // Writing SEL_REG also changes its read-only copy and the channels' active profile views.
  Choose(cmd::kCompareRegisterSnapshot, "window.json");
  EXPECT_EQ(registers.DifferenceCount(), 5);
  EXPECT_EQ(registers.DifferenceCountText(), "Отличий от снимка window.json: 5");
  for (const char* file : {"program.json", "program.txt"}) {
    Choose(cmd::kCompareRegisterSnapshot, file);
    EXPECT_EQ(registers.DifferenceCount(), 0) << file;
    EXPECT_EQ(registers.DifferenceCountText(), QString("Отличий от снимка %1 нет").arg(file))
        << file;
  }
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RegisterSnapshotsTest, DifferencesAreMarkedSteppedThroughWithF8AndFollowEdits) {
  host.resize(500, 700);
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  Choose(cmd::kSaveRegisterSnapshot, "before.json");
  QToolBar* bar = registers.ComparisonBar();
  auto* label = bar->findChild<QLabel*>("differenceCount");
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(bar->isVisible());

  // One register in the grid, one of profile 9 of channel 2 behind the window's back.
  CPropertyGridItem* selReg = Row({"Общие", "SEL_REG"});
  ASSERT_TRUE(Grid().TypeText(selReg, "0001"));
  GetRegistersSet()->Get(reg::Offset, 1, 9)->Write(0x0077);
  Choose(cmd::kCompareRegisterSnapshot, "before.json");
  // The comparison is with the values the pane shows, nothing is read for it.
  EXPECT_EQ(registers.DifferenceCount(), 1);
  registers.OnCommand(cmd::kUpdateAllRegisters);
  ASSERT_EQ(registers.DifferenceCount(), 4);  // SEL_REG, its copy, channel 1's view, Offset
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(selReg->IsMarked());
  EXPECT_TRUE(selReg->ToolTip().contains("в снимке 00 00")) << selReg->ToolTip().toStdString();
  EXPECT_EQ(IndexOf(selReg).data(Qt::BackgroundRole).value<QColor>(), CPropertyGrid::MarkColor());
  EXPECT_FALSE(Row({"Общие", "CTR"})->IsMarked());
  // Comparing selects the first difference.
  Choose(cmd::kCompareRegisterSnapshot, "before.json");
  EXPECT_EQ(Grid().SelectedItem(), selReg);

  // F8 from the grid visits every difference once, the profile register with its profile
  // chosen, and comes round; Shift+F8 goes back.
  QWidget* view = Grid().findChild<QTreeView*>();
  view->setFocus();
  QStringList visited{SelectedCaption()};
  for (int k = 0; k < 4; ++k) {
    QTest::keyClick(view, Qt::Key_F8);
    visited << SelectedCaption();
  }
  EXPECT_EQ(visited, QStringList({"SEL_REG", "T_E_SEL", "T_SEL", "Offset", "SEL_REG"}));
  QTest::keyClick(view, Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(SelectedCaption(), "Offset");
  EXPECT_EQ(registers.ProfileSelector(1)->Value(), "9");
  EXPECT_TRUE(Grid().SelectedItem()->IsMarked());

  // An edit back to the snapshot's value takes the mark away at once.
  ASSERT_TRUE(Grid().TypeText(Grid().SelectedItem(), "0000"));
  EXPECT_EQ(registers.DifferenceCount(), 3);
  EXPECT_EQ(label->text(), "Отличий от снимка before.json: 3");

  Choose(cmd::kClearRegisterComparison);
  EXPECT_EQ(registers.DifferenceCount(), std::nullopt);
  EXPECT_FALSE(selReg->IsMarked());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RegisterSnapshotsTest, AFileThatIsNotASnapshotIsRefusedAndNothingChanges) {
  Choose(cmd::kSaveRegisterSnapshot, "before.json");
  ASSERT_TRUE(Grid().TypeText(Row({"Общие", "SEL_REG"}), "0001"));
  Choose(cmd::kCompareRegisterSnapshot, "before.json");
  ASSERT_EQ(registers.DifferenceCount(), 1);

  std::ofstream(Path("notes.txt")) << "measured on Tuesday\n";
  std::ofstream(Path("broken.json")) << "[{\"name\": \"SEL_REG\"";
  std::ofstream(Path("empty.json"));
  board->ClearTransfers();
  for (const char* file : {"notes.txt", "broken.json", "empty.json", "missing.json"}) {
    messages.Clear();
    Choose(cmd::kCompareRegisterSnapshot, file);
    ASSERT_EQ(messages.Messages().size(), 1u) << file;
    EXPECT_TRUE(messages.Texts()[0].contains(QString::fromStdString(Path(file)))) << file;
    EXPECT_EQ(registers.DifferenceCount(), 1) << file;  // the comparison there was stays
  }
  EXPECT_TRUE(board->Transfers().empty());

  // A snapshot that cannot be written leaves nothing half-written and says so.
  messages.Clear();
  answers << QString::fromStdString(Path("missing/x.json"));
  registers.OnCommand(cmd::kSaveRegisterSnapshot);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Texts()[0].contains("Не удалось сохранить снимок регистров."));
}

TEST_F(RegisterSnapshotsTest, ASnapshotWrittenToTheBoardGivesBackItsValues) {
  Choose(cmd::kSaveRegisterSnapshot, "before.json");
  // One register through the grid, the rest behind the window's back; LINK.on last, which
  // shuts the channels' registers to writes.
  CPropertyGridItem* selReg = Row({"Общие", "SEL_REG"});
  ASSERT_TRUE(Grid().TypeText(selReg, "0001"));
  GetRegistersSet()->Get(reg::Offset, 1, 9)->Write(0x0077);
  GetRegistersSet()->Get(reg::LINK, kCommonChannel, kNoProfile)->Write(0x0019);
  // The pane shows the changes, also the chip's own copies of SEL_REG.
  registers.OnCommand(cmd::kUpdateAllRegisters);

  Choose(cmd::kRestoreRegisterSnapshot, "before.json");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].icon, QMessageBox::Information);
  EXPECT_TRUE(messages.Texts()[0].contains("записано: 3, не приняли значение: 0"))
      << messages.Texts()[0].toStdString();
  // The pane shows the board's values and compares them with the snapshot: also the registers
  // the chip sets itself after SEL_REG are as they were.
  EXPECT_EQ(selReg->Value(), "00 00");
  EXPECT_EQ(registers.DifferenceCount(), 0);
  EXPECT_EQ(registers.DifferenceCountText(), "Отличий от снимка before.json нет");

  GetIOWrapper()->Disconnect();
  EXPECT_EQ(RunCommandLine({"dump", "--changed-since", Path("before.json")}),
            "NAME           CHANNEL PROFILE ADDRESS VALUE\n");
}

TEST_F(RegisterSnapshotsTest, RegistersTheBoardKeepsAreReportedAndMarked) {
  Choose(cmd::kSaveRegisterSnapshot, "before.json");
  // More stuck registers than the report lists; the active profile 0 is not among them, so
  // that the chip's view of it (T_Mul) stays as it was.
  std::vector<std::uint16_t> stuck;
  for (int profile = 1; profile <= 22; ++profile) {
    const auto mul = GetRegistersSet()->Get(reg::Mul, 1, profile);
    mul->Write(0x0777);
    stuck.push_back(mul->GetAddress());
  }
  GetRegistersSet()->Get(reg::CTR, kCommonChannel, kNoProfile)->Write(0x3001);
  board->SetStuckRegisters(stuck);

  Choose(cmd::kRestoreRegisterSnapshot, "before.json");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].icon, QMessageBox::Warning);
  EXPECT_EQ(messages.UnderWaitCursor(), std::vector<bool>{false});
  const QStringList lines = messages.Texts()[0].split('\n');
  ASSERT_GE(lines.size(), 24);
  EXPECT_EQ(lines[0], "Регистров, не принявших значение из снимка: 22.");
  EXPECT_EQ(lines[2], "Mul, канал 2, профиль 1: в снимке 00 00, на плате 07 77");
  EXPECT_EQ(lines[21], "Mul, канал 2, профиль 20: в снимке 00 00, на плате 07 77");
  EXPECT_EQ(lines[22], "...");
  EXPECT_TRUE(lines.back().contains("записано: 23, не приняли значение: 22"))
      << lines.back().toStdString();

  // The registers that kept their values are the comparison's differences, the first shown.
  EXPECT_EQ(registers.DifferenceCount(), 22);
  EXPECT_EQ(registers.DifferenceCountText(), "Отличий от снимка before.json: 22");
  EXPECT_EQ(SelectedCaption(), "Mul");
  EXPECT_EQ(registers.ProfileSelector(1)->Value(), "1");
  EXPECT_TRUE(Grid().SelectedItem()->IsMarked());
  CPropertyGridItem* ctr = Row({"Общие", "CTR"});
  EXPECT_EQ(ctr->Value(), "00 00");
  EXPECT_FALSE(ctr->IsMarked());
}

TEST_F(RegisterSnapshotsTest, ABoardLostDuringTheRestoreLeavesTheComparisonAlone) {
  Choose(cmd::kSaveRegisterSnapshot, "before.json");
  GetRegistersSet()->Get(reg::CTR, kCommonChannel, kNoProfile)->Write(0x3001);
  board->SetFaults({.vanishAfterTransfers = 100});
  Choose(cmd::kRestoreRegisterSnapshot, "before.json");
  EXPECT_EQ(messages.Texts(), std::vector<QString>{"Отладочная плата отключена."});
  EXPECT_EQ(messages.UnderWaitCursor(), std::vector<bool>{false});
  // No report, and no comparison with a snapshot the board did not take.
  EXPECT_EQ(registers.DifferenceCount(), std::nullopt);
}

TEST_F(RegisterSnapshotsTest, ASnapshotTheChipMapRefusesIsNotWritten) {
  const struct {
    const char* file;
    const char* text;
    const char* said;
  } cases[] = {
      {"unknown.txt", "SEL_REG - - 0x0002 0x0001\nNOSUCH - - 0x0009 0x0000\n",
       "В снимке есть регистр, которого нет в карте микросхемы: NOSUCH - -"},
      {"common-on-channel.txt", "SEL_REG - - 0x0002 0x0001\nCTR 2 - 0x0003 0x0001\n",
       "В снимке есть регистр, которого нет в карте микросхемы: CTR 2 -"},
      {"broken.json", "[{\"name\": \"SEL_REG\"", "не снимок"},
  };
  const std::uint16_t selReg =
      GetRegistersSet()->Get(reg::SEL_REG, kCommonChannel, kNoProfile)->Read(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(Path(c.file)) << c.text;
    messages.Clear();
    board->ClearTransfers();
    Choose(cmd::kRestoreRegisterSnapshot, c.file);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages.Texts()[0].contains(c.said)) << messages.Texts()[0].toStdString();
    EXPECT_TRUE(messages.Texts()[0].contains(QString::fromStdString(Path(c.file))));
    EXPECT_TRUE(board->Transfers().empty());
    EXPECT_EQ(registers.DifferenceCount(), std::nullopt);
  }
  EXPECT_EQ(GetRegistersSet()->Get(reg::SEL_REG, kCommonChannel, kNoProfile)->Read(false), selReg);
}

}  // namespace
}  // namespace riradevir::testing
