// Edits ended the ways users end them, with real key and mouse events on shown panes: the
// row that was edited is the one written, whatever moved the selection afterwards, and a
// command from a toolbar or a key works on the text still open in an editor.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/panes/modes_pane.h"
#include "gui/panes/registers_property_grid.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/chip_ids.h"
#include "logic/codes.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board.h"
#include "support/board_writes.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

std::uint16_t AddressOf(int id) {
  return GetRegistersSet()->Get(id, -1, -1)->GetAddress();
}

// The line edit the grid opened on its current row, once the queued calls have run.
QLineEdit* OpenLineEdit() {
  QApplication::processEvents();
  return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

void TypeInto(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

class EditEndingsTest : public TGuiTest {
 protected:
  EditEndingsTest() {
    boards_ = std::make_shared<sim::TVirtualUsbBackend>();
    board = boards_->AddBoard();
    UseBackend(boards_);
  }

  // The register writes the board received, as (address, value).
  std::vector<std::pair<int, int>> Writes() const { return RegisterWrites(*board); }

  std::shared_ptr<sim::TVirtualUsbBackend> boards_;
  std::shared_ptr<sim::TVirtualBoard> board;
};

// The registers pane on its own, shown and with the keyboard focus.
class RegisterEditEndingsTest : public EditEndingsTest {
 protected:
  RegisterEditEndingsTest() {
    GetIOWrapper()->Connect(0, kNormalMode);
    registers.Create(&host);
    registers.LockPane(false);
    host.resize(500, 700);
    host.show();
    host.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
  }

  CPropertyGrid& Grid() { return *registers.Grid(); }
  QTreeView* View() { return Grid().findChild<QTreeView*>(); }
  // Where the caption of the row so named is drawn in the view's viewport.
  QPoint CaptionCentre(const QString& caption) {
    QAbstractItemModel* model = View()->model();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, caption, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return {};
    View()->scrollTo(found.front());
    return View()->visualRect(found.front()).center();
  }

  QWidget host;
  CRegistersPropertyGrid registers{*GetRegistersSet()};
};

TEST_F(RegisterEditEndingsTest, EveryWayOfLeavingAnEditWritesTheEditedRegisterOnly) {
  struct TEnding {
    const char* name;
    std::function<void(QWidget*)> end;
  };
  auto key = [](Qt::Key k) {
    return [k](QWidget*) { QTest::keyClick(QApplication::focusWidget(), k); };
  };
  const TEnding endings[] = {
      {"Return", key(Qt::Key_Return)},
      {"Tab", key(Qt::Key_Tab)},
      {"Backtab", key(Qt::Key_Backtab)},
      {"Down", key(Qt::Key_Down)},
      {"Up", key(Qt::Key_Up)},
      {"PageDown", key(Qt::Key_PageDown)},
      {"PageUp", key(Qt::Key_PageUp)},
      {"click on the search box",
       [this](QWidget*) {
         auto* search = registers.ToolBar()->findChild<QLineEdit*>();
         ASSERT_NE(search, nullptr);
         QTest::mouseClick(search, Qt::LeftButton);
       }},
  };
  // CTR lies between two writable registers; DEVID is read-only, under the reset register.
  const struct {
    const char* caption;
    int id;
    bool writable;
  } registersUnderTest[] = {{"CTR", reg::CTR, true}, {"DEVID", reg::DEVID, false}};
  for (const auto& r : registersUnderTest) {
    CPropertyGridItem* row = Grid().FindPath({"Общие", r.caption});
    ASSERT_NE(row, nullptr) << r.caption;
    std::uint16_t value = 0x0100;
    for (const TEnding& ending : endings) {
      SCOPED_TRACE(std::string(r.caption) + " ended by " + ending.name);
      ++value;
      // A click on the row's caption, then the value typed as keys.
      const QPoint caption = CaptionCentre(r.caption);
      ASSERT_FALSE(caption.isNull());
      QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, caption);
      // On the row already current the editor opens once the double-click time has passed.
      ASSERT_TRUE(QTest::qWaitFor(
          [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 3000));
      board->ClearTransfers();
      QTest::keyClicks(QApplication::focusWidget(), QString::number(value, 16));
      ending.end(nullptr);
      QApplication::processEvents();
      const QString typedShown = QString("%1 %2")
                                     .arg(value >> 8, 2, 16, QChar('0'))
                                     .arg(value & 0xFF, 2, 16, QChar('0'))
                                     .toUpper();
      if (!r.writable) {
        // Nothing is written; the row shows what the board reads back.
        EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{}));
        EXPECT_NE(Grid().ShownValue(row), typedShown);
        continue;
      }
      EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{AddressOf(r.id), value}}));
      EXPECT_EQ(Grid().ShownValue(row), typedShown);
    }
  }
  EXPECT_TRUE(messages.Messages().empty());
}

// The whole window: commands from toolbars and keys take what an open editor holds.
class FrameEditEndingsTest : public EditEndingsTest {
 protected:
  FrameEditEndingsTest() {
    frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
    ConnectWithTheListedBoard(*frame);
    EXPECT_TRUE(GetIOWrapper()->IsConnected());
    frame->show();
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  }

  // Opens the editor of `row` in `grid` as a click on it does, and types `text` into it.
  QLineEdit* TypeWithoutReturn(CPropertyGrid& grid, CPropertyGridItem* row, const QString& text) {
    grid.setFocus();
    grid.Select(row);
    QLineEdit* edit = OpenLineEdit();
    if (edit) TypeInto(edit, text);
    return edit;
  }

  std::unique_ptr<CMainFrame> frame;
};

TEST_F(FrameEditEndingsTest, StartClickedWhileTheFrequencyIsStillBeingTypedSendsTheTypedValue) {
  CModesPane& second = frame->Channel2Pane();
  second.ModeCombo()->setCurrentIndex(static_cast<int>(CModesPane::TMode::kHarmonic));
  CPropertyGrid& page = *second.Grid();
  CPropertyGridItem* frequency =
      page.FindPath({"Гармонические колебания", "Профиль", "Частота, MHz"});
  ASSERT_NE(frequency, nullptr);
  ASSERT_NE(TypeWithoutReturn(page, frequency, "20"), nullptr);

  auto* start =
      qobject_cast<QToolButton*>(second.MainToolBar()->widgetForAction(second.Action(cmd::kStart)));
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(start->focusPolicy() & Qt::ClickFocus) << "a click leaves the editor open";
  QTest::mouseClick(start, Qt::LeftButton);
  QApplication::processEvents();

  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(second.Setup().profiles[0].frequency, 20.0);
  EXPECT_EQ(page.ShownValue(frequency), "20.000000000 MHz");
  // The profile's frequency word on the chip is the one of 20 MHz, not of the 10 MHz shown
  // before the click.
  const auto word = static_cast<std::uint64_t>(CalcKodF(20.0, GetIOWrapper()->GetClockFreq()));
  EXPECT_EQ(board->Chip().ProfileRegister(1, 0, 2), static_cast<std::uint16_t>(word >> 32));
  EXPECT_EQ(board->Chip().ProfileRegister(1, 0, 1), static_cast<std::uint16_t>(word >> 16));
  EXPECT_EQ(board->Chip().ProfileRegister(1, 0, 0), static_cast<std::uint16_t>(word));
}

TEST_F(FrameEditEndingsTest, AKeyCommandWritesTheOpenRegisterEditBeforeItReadsTheRowBack) {
  frame->Dock(pane::kRegisters)->raise();
  CPropertyGrid& grid = *frame->RegistersGrid().Grid();
  CPropertyGridItem* row = grid.FindPath({"Общие", "SEL_REG"});
  ASSERT_NE(row, nullptr);
  QLineEdit* edit = TypeWithoutReturn(grid, row, "1a2");
  ASSERT_NE(edit, nullptr);
  board->ClearTransfers();
  QTest::keyClick(edit, Qt::Key_F5);  // "Обновить регистр"
  QApplication::processEvents();
  EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{AddressOf(reg::SEL_REG), 0x01A2}}));
  EXPECT_EQ(board->Chip().Held(AddressOf(reg::SEL_REG)), 0x01A2);
  EXPECT_EQ(grid.ShownValue(row), "01 A2");
  EXPECT_TRUE(messages.Messages().empty());
}

// A value its rule refuses, however the edit ends: one error box with the rule's message, the
// row keeps its value, and a command that ended the edit sends nothing.
TEST_F(FrameEditEndingsTest, ARefusedValueIsToldOnceHoweverTheEditEnds) {
  CModesPane& first = frame->Channel2Pane();
  first.ModeCombo()->setCurrentIndex(static_cast<int>(CModesPane::TMode::kHarmonic));
  CPropertyGrid& page = *first.Grid();
  CPropertyGridItem* frequency =
      page.FindPath({"Гармонические колебания", "Профиль", "Частота, MHz"});
  CPropertyGridItem* phase =
      page.FindPath({"Гармонические колебания", "Профиль", "Начальная фаза, deg"});
  ASSERT_NE(frequency, nullptr);
  ASSERT_NE(phase, nullptr);
  auto* start =
      qobject_cast<QToolButton*>(first.MainToolBar()->widgetForAction(first.Action(cmd::kStart)));
  ASSERT_NE(start, nullptr);
  const std::pair<const char*, std::function<void(QLineEdit*)>> endings[] = {
      {"Return", [](QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); }},
      {"Tab", [](QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Tab); }},
      {"a click on another row", [&](QLineEdit*) { page.Select(phase); }},
      {"the start button", [&](QLineEdit*) { QTest::mouseClick(start, Qt::LeftButton); }},
  };
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    messages.Clear();
    board->ClearTransfers();
    page.Select(phase);  // so that choosing the frequency row opens its editor again
    QApplication::processEvents();
    QLineEdit* edit = TypeWithoutReturn(page, frequency, "60");
    ASSERT_NE(edit, nullptr);
    end(edit);
    QApplication::processEvents();
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts()[0].startsWith("Частота 60 MHz вне допустимых пределов"));
    EXPECT_EQ(first.Setup().profiles[0].frequency, 10.0);
    EXPECT_EQ(page.ShownValue(frequency), "10.000000000 MHz");
    EXPECT_TRUE(board->Transfers().empty());
  }
}

}  // namespace
}  // namespace riradevir::testing
