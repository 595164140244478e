// The values of the shared table typed into the channel pane's rows, then "Пуск": taken, or
// refused with the rule's message (by the row, or by the start for a value that only the
// whole chirp refuses) with nothing sent to the board.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <map>
#include <memory>

#include "common/value_rule_cases.h"
#include "gui/commands/command_ids.h"
#include "gui/panes/modes_pane.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/io_wrapper.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using TMode = CModesPane::TMode;

const QString kFrequency = "Частота, MHz";
const QString kAmplitude = "Амплитуда, {%, dB}";
const QString kDuration = "Длительность, us";
const QString kCorrection = "Кусочно-линейная коррекция";

// Where each parameter of the table is typed: the row's path on its page.
QStringList RowOf(const TValueRuleCase& c) {
  if (c.mode == "harmonic")
    return {"Гармонические колебания", "Профиль", c.param == "freq" ? kFrequency : kAmplitude};
  if (c.mode == "modulation") {
    const std::map<std::string, QString> rows{
        {"freq", kFrequency}, {"amp", kAmplitude}, {"duration", kDuration}};
    return {rows.at(c.param)};  // under the page's first profile row
  }
  const std::map<std::string, QStringList> rows{
      {"duration1", {"Стадия 1", kDuration}},
      {"duration2", {"Стадия 2", kDuration}},
      {"duration3", {"Стадия 3", kDuration}},
      {"duration4", {"Стадия 4", kDuration}},
      {"deviation1", {"Стадия 1", "Девиация, MHz"}},
      {"start_freq1", {"Стадия 1", "Начальная частота, MHz"}},
      {"amp1", {"Стадия 1", kAmplitude}},
      {"correction_scale", {kCorrection, "Масштаб диапазона коррекции"}},
      {"correction_min_freq", {kCorrection, "Нижняя граница диапазона коррекции"}},
  };
  return QStringList{"ЛЧМ"} + rows.at(c.param);
}

TMode ModeOf(const TValueRuleCase& c) {
  if (c.mode == "harmonic") return TMode::kHarmonic;
  return c.mode == "modulation" ? TMode::kModulation : TMode::kLfm;
}

class ValueRulesFaces : public TGuiTest {
 protected:
  ValueRulesFaces() {
    UseBackend(boards);
    GetIOWrapper()->Connect(0, 1);
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board = boards->AddBoard();
  QWidget host;
};

TEST_F(ValueRulesFaces, TheWindowTakesAndRefusesAsTheTableSays) {
  for (const TValueRuleCase& c : ValueRuleCases()) {
    if (!c.window) continue;
    SCOPED_TRACE(c.Name());
    CModesPane pane(0, *GetIOWrapper());
    pane.Create(&host);
    const TMode mode = ModeOf(c);
    pane.ModeCombo()->setCurrentIndex(static_cast<int>(mode));
    CPropertyGrid& page = *pane.GridOf(mode);
    CPropertyGridItem* row = nullptr;
    if (mode == TMode::kModulation) {
      pane.Action(cmd::kAddProfile)->trigger();
      row = page.TopLevelItems()[0]->Children()[0]->FindChild(RowOf(c)[0]);
    } else {
      if (RowOf(c).contains(kCorrection)) {
        ASSERT_TRUE(page.TypeText(page.FindPath({"ЛЧМ", kCorrection}), "Включено"));
      }
      row = page.FindPath(RowOf(c));
    }
    ASSERT_TRUE(row);
    board->ClearTransfers();
    messages.Clear();

    ASSERT_TRUE(page.TypeText(row, QString::fromStdString(c.value)));
    // A value its row already refused is not sent: the row kept what it had.
    const bool refusedByRow = !messages.Texts().empty();
    if (!refusedByRow) pane.Action(cmd::kStart)->trigger();
    if (!c.refused) {
      EXPECT_TRUE(messages.Texts().empty()) << messages.Texts()[0].toStdString();
      EXPECT_FALSE(board->Transfers().empty());
      if (pane.IsRunning()) pane.Action(cmd::kStop)->trigger();
      continue;
    }
    EXPECT_EQ(messages.Texts().size(), 1u);
    if (messages.Texts().empty()) continue;
    EXPECT_THAT(messages.Texts()[0].toStdString(), ::testing::HasSubstr(*c.refused));
    EXPECT_TRUE(board->Transfers().empty());
    EXPECT_FALSE(pane.IsRunning());
  }
}

}  // namespace
}  // namespace riradevir::testing
