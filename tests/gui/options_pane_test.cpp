// The options pane: its rows, every change reaching the board wrapper with the per-row rules,
// the lock rule, the reload after a connect and the options block.

#include "gui/panes/options_pane.h"

#include <gtest/gtest.h>

#include "gui/propertygrid/property_grid.h"
#include "logic/config_file.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using sim::TSwitch;
using sim::TSwitchPosition;

// Captions of the pane's rows; row() looks each one up with FindItem by caption, so these strings
// must match the pane's captions exactly.
const QString kDds = "Управление ЦВС";
const QString kModulation = "Управление модуляцией";
const QString kTransfer = "Метод записи";
const QString kSignals = "Управляющие сигналы";
const QString kClock = "Тактовая частота, MHz";
const QString kDac1 = "ЦАП 1-го канала";
const QString kDac2 = "ЦАП 2-го канала";

// Register address whose held value carries the DAC 2 state in bit 13: Held(kCtrAddress) >> 13 & 1
// reads 1 after the DAC 2 row is set to its enabled choice and 0 after it is set to disabled.
constexpr std::uint16_t kCtrAddress = 0x0003;

// A pane over a fresh wrapper; the virtual board is plugged in but not connected.
class OptionsPaneTest : public TGuiTest {
 protected:
  // Plugs in the shared virtual backend, so the wrapper can reach the board that the member
  // initializers added. boards is declared before board, so it exists when AddBoard runs.
  OptionsPaneTest() { UseBackend(boards); }

  // Builds the pane (after the test set the wrapper up) unlocked, as after a connect.
  COptionsPane& Pane() {
    // The pane is built on first use, so a test can set up the wrapper first (for example a clock
    // of 120) and the pane reads that state. Later calls return the same pane.
    if (!pane) {
      pane = std::make_unique<COptionsPane>(wrapper());
      pane->Create(&host);
    }
    return *pane;
  }
  TIOWrapper& wrapper() { return *GetIOWrapper(); }
  CPropertyGrid& grid() { return *Pane().Grid(); }
  CPropertyGridItem* row(const QString& caption) { return grid().FindItem(caption); }
  // Returns whether the grid accepted the text. The tests show false for read-only rows and for
  // free text in a choice row.
  bool Type(const QString& caption, const QString& text) {
    return grid().TypeText(row(caption), text);
  }
  QString Shown(const QString& caption) { return grid().ShownValue(row(caption)); }
  // Read-only flags in a fixed order: DDS control, modulation control, control signals.
  std::vector<bool> ReadOnly() {
    return {row(kDds)->IsReadOnly(), row(kModulation)->IsReadOnly(), row(kSignals)->IsReadOnly()};
  }
  // Transfers made while connecting are cleared, so later Transfers() checks see only traffic
  // caused by the pane.
  void Connect() {
    wrapper().Connect(0, 1);
    board->ClearTransfers();
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board = boards->AddBoard();
  // host is declared before pane, and members are destroyed in reverse order, so the pane goes
  // before the widget it was created in.
  QWidget host;
  std::unique_ptr<COptionsPane> pane;
};

TEST_F(OptionsPaneTest, ShowsTheSevenRowsInOrderStartingAtZeroAndTheWrappersClock) {
  wrapper().SetClockFreq(120.0);
  const auto top = grid().TopLevelItems();
  // All seven rows sit under one group, which starts expanded.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]->Caption(), "Общие настройки");
  EXPECT_TRUE(top[0]->IsExpanded());
  struct TRow {
    QString caption, shown;
    QStringList choices;
  };
  // The clock row has no choices and shows the wrapper's frequency with a "MHz" suffix, so 120.0
  // shows as "120 MHz". Each other row starts at its first or disabled choice.
  const TRow expected[] = {
      {kDds, "Микроконтроллер", {"Микроконтроллер", "Внешние входы"}},
      {kModulation, "Микроконтроллер", {"Микроконтроллер", "Внешние входы"}},
      {kTransfer, "Параллельный интерфейс", {"Параллельный интерфейс", "Интерфейс SPI"}},
      {kSignals, "Выключено", {"Выключено", "Внешние выходы"}},
      {kClock, "120 MHz", {}},
      {kDac1, "Отключен", {"Включен", "Отключен"}},
      {kDac2, "Отключен", {"Включен", "Отключен"}},
  };
  const auto rows = top[0]->Children();
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].caption.toStdString());
    EXPECT_EQ(rows[i]->Caption(), expected[i].caption);
    EXPECT_EQ(grid().ShownValue(rows[i]), expected[i].shown);
    EXPECT_EQ(rows[i]->ChoiceTexts(), expected[i].choices);
    EXPECT_EQ(rows[i]->Description(), "");
  }
  EXPECT_FALSE(grid().TypeText(row(kDds), "2"));  // no free text in a choice row
}

// Turning the control signals on locks both control rows. Either control row on external inputs
// locks the signals row until both are back at the microcontroller.
TEST_F(OptionsPaneTest, ControlLinesLockEachOtherOut) {
  // Disconnected, the wrapper only keeps the values: no change fails.
  struct TStep {
    QString caption, choice;
    std::vector<bool> readOnly;  // DDS control, modulation control, control signals
  };
  const TStep steps[] = {
      {kSignals, "Внешние выходы", {true, true, false}},
      {kSignals, "Выключено", {false, false, false}},
      {kDds, "Внешние входы", {false, false, true}},
      {kModulation, "Внешние входы", {false, false, true}},
      {kDds, "Микроконтроллер", {false, false, true}},
      {kModulation, "Микроконтроллер", {false, false, false}},
  };
  EXPECT_EQ(ReadOnly(), (std::vector<bool>{false, false, false}));
  for (const TStep& step : steps) {
    SCOPED_TRACE((step.caption + " " + step.choice).toStdString());
    ASSERT_TRUE(Type(step.caption, step.choice));
    EXPECT_EQ(ReadOnly(), step.readOnly);
    EXPECT_EQ(Shown(step.caption), step.choice);
  }
  // Nothing reaches a board while disconnected, so no refusal can raise a message box.
  EXPECT_TRUE(messages.Messages().empty());
  ASSERT_TRUE(Type(kSignals, "Внешние выходы"));
  EXPECT_FALSE(Type(kDds, "Внешние входы"));  // read-only now
  // The refused DDS change leaves the wrapper's control signals at 1, and no transfers happen
  // without a connection.
  EXPECT_EQ(wrapper().GetSettings().controlSignals, 1);
  EXPECT_TRUE(board->Transfers().empty());

  // Locking and unlocking the pane keeps the rule in force.
  Pane().LockPane(true);
  EXPECT_EQ(ReadOnly(), (std::vector<bool>{true, true, true}));
  Pane().LockPane(false);
  // Unlocking brings back the rule-based read-only state, not an all-writable grid.
  EXPECT_EQ(ReadOnly(), (std::vector<bool>{true, true, false}));
}

TEST_F(OptionsPaneTest, EveryChangeReachesTheBoardAtOnce) {
  Connect();
  // Both switches are set to EXT first, so the firmware accepts the external control choices
  // below.
  board->SetSwitch(TSwitch::kXS2, TSwitchPosition::kExt);
  board->SetSwitch(TSwitch::kXS3, TSwitchPosition::kExt);
  ASSERT_TRUE(Type(kDds, "Внешние входы"));
  ASSERT_TRUE(Type(kModulation, "Внешние входы"));
  ASSERT_TRUE(Type(kTransfer, "Интерфейс SPI"));
  ASSERT_TRUE(Type(kDac1, "Включен"));
  EXPECT_EQ(board->Firmware().Settings().ddsControl, 1);
  EXPECT_EQ(board->Firmware().Settings().modulationControl, 1);
  EXPECT_EQ(board->Firmware().Settings().transferMethod, 1);
  // Enabling DAC 1 must not set the DAC 2 bit in the same register.
  EXPECT_EQ(board->Chip().Held(kCtrAddress) >> 13 & 1, 0);  // DAC 2 stays off
  ASSERT_TRUE(Type(kDac2, "Включен"));
  EXPECT_EQ(board->Chip().Held(kCtrAddress) >> 13 & 1, 1);
  ASSERT_TRUE(Type(kDac2, "Отключен"));
  EXPECT_EQ(board->Chip().Held(kCtrAddress) >> 13 & 1, 0);
  EXPECT_TRUE(messages.Messages().empty());

  // The clock only changes the codes computed from now on: no board traffic.
  board->ClearTransfers();
  // The clock row parses units: "0.1 GHz" is stored as 100 MHz, and "7 deg" is rejected so the
  // previous 100 stays. Type's result is not asserted because rejected text may return false.
  const struct {
    QString typed, shown;
    double stored;
  } clocks[] = {
      {"120", "120 MHz", 120.0}, {"0.1 GHz", "100 MHz", 100.0}, {"7 deg", "100 MHz", 100.0}};
  for (const auto& c : clocks) {
    SCOPED_TRACE(c.typed.toStdString());
    Type(kClock, c.typed);
    EXPECT_EQ(Shown(kClock), c.shown);
    EXPECT_EQ(wrapper().GetClockFreq(), c.stored);
    EXPECT_EQ(Pane().Settings().clockFreq, c.stored);
  }
  EXPECT_TRUE(board->Transfers().empty());
}

TEST_F(OptionsPaneTest, ARefusedControlSettingShowsTheWrappersValueAndOneErrorBox) {
  // Both switches at MC: the external choices are refused.
  struct TCase {
    QString caption, choice, shownAfter;
    std::string error;
  };
  const TCase cases[] = {
      {kDds, "Внешние входы", "Микроконтроллер",
       "Ошибка при установке метода управления ЦВС.\nПереведите переключатель XS2 в положение "
       "EXT."},
      {kModulation, "Внешние входы", "Микроконтроллер",
       "Ошибка при установке метода управления модуляцией.\nПереведите переключатель XS3 в "
       "положение EXT."},
  };
  Connect();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    messages.Clear();
    // The grid accepts the choice, so Type is true. The board's refusal then produces exactly one
    // error box, and the row reverts to the wrapper's value.
    ASSERT_TRUE(Type(c.caption, c.choice));
    ASSERT_EQ(messages.Texts(), std::vector<QString>{QString::fromStdString(c.error)});
    EXPECT_EQ(messages.Messages()[0].caption, "Ошибка");
    EXPECT_EQ(Shown(c.caption), c.shownAfter);
  }
  // Both changes were refused, so the pane's settings stay at their defaults and nothing gets
  // locked.
  EXPECT_EQ(Pane().Settings(), TBoardSettings{});
  EXPECT_EQ(ReadOnly(), (std::vector<bool>{false, false, false}));

  // With a switch at EXT the control signals are refused and read back as off.
  board->SetSwitch(TSwitch::kXS3, TSwitchPosition::kExt);
  messages.Clear();
  ASSERT_TRUE(Type(kSignals, "Внешние выходы"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Texts()[0].endsWith("XS2 и XS3 в положение MC."));
  EXPECT_EQ(Shown(kSignals), "Выключено");
  EXPECT_EQ(Pane().Settings().controlSignals, 0);
  EXPECT_EQ(ReadOnly(), (std::vector<bool>{false, false, false}));
}

TEST_F(OptionsPaneTest, ARefusalWhoseReadBackFailsTooStillShowsTheSwitchMessage) {
  Connect();
  // The board answers the setting (refusing it) and drops off the bus before the read-back.
  board->SetFaults({.vanishAfterTransfers = 2});
  ASSERT_TRUE(Type(kDds, "Внешние входы"));
  EXPECT_EQ(messages.Texts(),
            std::vector<QString>{"Ошибка при установке метода управления ЦВС.\nПереведите "
                                 "переключатель XS2 в положение EXT."});
}

TEST_F(OptionsPaneTest, TheWriteMethodShowsWhatTheBoardReadsBack) {
  // A demonstration board reads every setting back as 0.
  SetEmulationMode(true);
  Connect();
  ASSERT_TRUE(Type(kTransfer, "Интерфейс SPI"));
  // The shown choice follows what the board reads back, not the typed choice. In emulation that is
  // always 0.
  EXPECT_EQ(Shown(kTransfer), "Параллельный интерфейс");
  EXPECT_EQ(Pane().Settings().transferMethod, 0);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(OptionsPaneTest, AfterAConnectTheRowsShowTheBoardsSettings) {
  // The pane is built before the connect, so its rows hold defaults until ReloadAfterConnect pulls
  // the wrapper's values.
  Pane();
  Connect();
  board->SetSwitch(TSwitch::kXS2, TSwitchPosition::kExt);
  // Setters called directly on the wrapper bypass the pane. XS2 is moved to EXT first so the
  // external DDS setting is accepted.
  wrapper().SetDdsControl(1);
  wrapper().SetTransferMethod(1);
  wrapper().SetDacEnabled(1, 1);
  wrapper().SetClockFreq(80.0);
  Pane().ReloadAfterConnect();
  EXPECT_EQ(Shown(kDds), "Внешние входы");
  EXPECT_EQ(Shown(kTransfer), "Интерфейс SPI");
  EXPECT_EQ(Shown(kDac2), "Включен");
  EXPECT_EQ(Shown(kClock), "80 MHz");
  // External DDS control leaves only the control signals row locked.
  EXPECT_EQ(ReadOnly(), (std::vector<bool>{false, false, true}));
}

TEST_F(OptionsPaneTest, TheOptionsBlockComesBackIntoRowsAndWrapper) {
  // There is no connect here: the wrapper just keeps these values, so every change succeeds.
  ASSERT_TRUE(Type(kClock, "122.88"));
  ASSERT_TRUE(Type(kModulation, "Внешние входы"));
  ASSERT_TRUE(Type(kTransfer, "Интерфейс SPI"));
  ASSERT_TRUE(Type(kDac1, "Включен"));
  const TBoardSettings stored = Pane().Settings();
  TArchiveWriter out;
  Pane().Store(out);

  // Stored, then changed in the wrapper, then loaded into another pane.
  wrapper().ApplySettings(TBoardSettings{});
  QWidget freshHost;  // before the pane, which it must outlive
  COptionsPane fresh(wrapper());
  fresh.Create(&freshHost);
  TArchiveReader in(out.Bytes());
  fresh.Load(in);
  EXPECT_EQ(fresh.Settings(), stored);
  EXPECT_EQ(wrapper().GetSettings(), stored);
  EXPECT_EQ(fresh.Grid()->ShownValue(fresh.Grid()->FindItem(kClock)), "122.88 MHz");
  EXPECT_EQ(fresh.Grid()->ShownValue(fresh.Grid()->FindItem(kDac1)), "Включен");
  // The stored external modulation control brings back the lock on the control signals row in the
  // new pane.
  EXPECT_TRUE(fresh.Grid()->FindItem(kSignals)->IsReadOnly());
}

}  // namespace
}  // namespace riradevir::testing
