// The signal view: it draws the followed channel pane's mode from the codes, redraws soon
// after a row, mode or clock change, follows the pane the user works in, shows why nothing
// can be drawn, saves the plot and its data, and never sends anything to the board.

#include "gui/views/signal_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QTableWidget>
#include <QTest>

#include "gui/commands/command_ids.h"
#include "gui/frame/signal_sources.h"
#include "gui/items/produced_value_tip.h"
#include "gui/panes/modes_pane.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/file_dialogs.h"
#include "logic/codes.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using TMode = CModesPane::TMode;

// Generous against a slow sanitized run; the view itself redraws after kRedrawDelayMs.
constexpr int kSettleMs = 2000;

class SignalViewTest : public TGuiTest {
 protected:
  SignalViewTest() {
    UseBackend(boards);
    for (int channel = 0; channel < 2; ++channel) {
      panes[channel] = std::make_unique<CModesPane>(channel, *GetIOWrapper());
      panes[channel]->Create(&host);
    }
    view.reset(MakeSignalView(*GetIOWrapper(), {panes[0].get(), panes[1].get()}));
  }

  CModesPane& Pane(int channel = 0) { return *panes[static_cast<std::size_t>(channel)]; }
  bool Type(TMode mode, const QStringList& path, const QString& text, int channel = 0) {
    CPropertyGrid* grid = Pane(channel).GridOf(mode);
    CPropertyGridItem* row = grid->FindPath(path);
    EXPECT_TRUE(row) << path.join('/').toStdString();
    return row && grid->TypeText(row, text);
  }
  void SwitchTo(TMode mode, int channel = 0) {
    Pane(channel).ModeCombo()->setCurrentIndex(static_cast<int>(mode));
  }
  // The redraw the last change scheduled.
  void Settle() { QTRY_VERIFY_WITH_TIMEOUT(!view->RedrawPending(), kSettleMs); }

  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = view->ValuesTable()->item(row, column);
    return item ? item->text() : QString();
  }
  QLineSeries* Curve(int index) const {
    return qobject_cast<QLineSeries*>(view->ChartView()->chart()->series().at(index));
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board = boards->AddBoard();
  QWidget host;
  std::array<std::unique_ptr<CModesPane>, 2> panes;
  std::unique_ptr<CSignalView> view;
};

// Puts the previous file dialog presenter back.
struct TPresenterGuard {
  TFileDialogPresenter previous;
  ~TPresenterGuard() { SetFileDialogPresenter(std::move(previous)); }
};

const QStringList kHarmonicFrequency{"Гармонические колебания", "Профиль", "Частота, MHz"};

TEST_F(SignalViewTest, DrawsTheHarmonicAndRedrawsSoonAfterARowChange) {
  EXPECT_EQ(view->Title(), "Первый канал: Гармонические колебания; тактовая частота 100 MHz");
  ASSERT_EQ(view->ValuesTable()->rowCount(), 4);
  EXPECT_EQ(Cell(0, 0), "Частота");
  EXPECT_EQ(Cell(0, 1), "10 MHz");
  // 10 MHz is no multiple of the step at 100 MHz: the board makes a little more of it.
  EXPECT_EQ(Cell(0, 2),
            ValueToStep(ProducedFrequency(10.0, 100.0).value, ProducedFrequency(10.0, 100.0).step) +
                " MHz");
  EXPECT_TRUE(Cell(0, 3).endsWith("nHz")) << Cell(0, 3).toStdString();
  EXPECT_EQ(Curve(0)->count(), kHarmonicPeriods * kSamplesPerPeriod + 1);

  ASSERT_TRUE(Type(TMode::kHarmonic, kHarmonicFrequency, "25"));
  EXPECT_TRUE(view->RedrawPending());  // coalesced, not drawn inside the edit
  EXPECT_LE(CSignalView::kRedrawDelayMs, 50);
  Settle();
  EXPECT_EQ(Cell(0, 1), "25 MHz");
  EXPECT_EQ(Cell(0, 3), "0");  // a quarter of the clock is exact
  EXPECT_NEAR(Curve(0)->at(Curve(0)->count() - 1).x(), 3 / 25.0, 1e-12);

  // The pane's other rows, too: a profile chosen on the page.
  ASSERT_TRUE(Type(TMode::kHarmonic, {"Гармонические колебания", "Профиль"}, "7"));
  Settle();
  EXPECT_EQ(Cell(0, 1), "10 MHz");
  EXPECT_TRUE(board->Transfers().empty());
}

TEST_F(SignalViewTest, FollowsTheModeAndThePaneInFront) {
  SwitchTo(TMode::kModulation);
  Settle();
  EXPECT_EQ(view->Preview().series.size(), 2u);
  EXPECT_EQ(view->ValuesTable()->rowCount(), 0);  // no profile rows yet
  Pane().OnCommand(cmd::kAddProfile);
  Pane().OnCommand(cmd::kAddProfile);
  Settle();
  EXPECT_EQ(Curve(0)->count(), 4);
  EXPECT_EQ(view->Preview().boundaries, std::vector<double>{99.0});

  SwitchTo(TMode::kLfm, 1);
  Settle();
  EXPECT_EQ(view->Followed(), &Pane(0));  // a change in a pane not followed draws nothing

  // Working in the second pane brings it in front.
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  Pane(1).Grid()->setFocus();
  ASSERT_TRUE(Pane(1).isAncestorOf(QApplication::focusWidget()));
  EXPECT_EQ(view->Followed(), &Pane(1));
  Settle();
  EXPECT_TRUE(view->Title().startsWith("Второй канал: ЛЧМ"));
  // The chirp repeats by default: two cycles of four stages.
  EXPECT_EQ(view->Preview().boundaries.size(), 4u * kRepeatedChirpCycles - 1);

  // A followed pane hidden behind another tab hands over to the one that shows.
  Pane(1).hide();
  EXPECT_EQ(view->Followed(), &Pane(0));
}

TEST_F(SignalViewTest, ShowsWhyNothingCanBeDrawnAndFollowsTheClock) {
  GetIOWrapper()->SetClockFreq(0.0);
  QTRY_VERIFY_WITH_TIMEOUT(!view->ErrorText().isEmpty(), kSettleMs);
  EXPECT_EQ(view->ErrorText(), QString(kNotFiniteCodeMessage));
  EXPECT_EQ(Curve(0)->count(), 0);
  EXPECT_EQ(view->ValuesTable()->rowCount(), 0);

  GetIOWrapper()->SetClockFreq(50.0);
  QTRY_VERIFY_WITH_TIMEOUT(view->ErrorText().isEmpty(), kSettleMs);
  Settle();
  EXPECT_TRUE(view->Title().endsWith("тактовая частота 50 MHz"));
  EXPECT_EQ(Curve(0)->count(), kHarmonicPeriods * kSamplesPerPeriod + 1);
}

TEST_F(SignalViewTest, SavesThePlotAsPngAndTheCurvesAsCsv) {
  SwitchTo(TMode::kLfm);
  Settle();
  view->resize(500, 400);
  const QString png = QString::fromStdString((folder.Path() / "signal.png").string());
  const QString csv = QString::fromStdString((folder.Path() / "signal.csv").string());
  std::vector<TFileRequest> requests;
  std::vector<QString> answers{png, csv, "", "/no/such/folder/signal.csv"};
  const TPresenterGuard guard(SetFileDialogPresenter([&](const TFileRequest& request) {
    requests.push_back(request);
    const QString answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }));

  view->SaveImageAction()->trigger();
  view->SaveCsvAction()->trigger();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].defaultSuffix, "png");
  EXPECT_EQ(requests[1].defaultSuffix, "csv");
  EXPECT_FALSE(QImage(png).isNull());
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), SeriesCsv(view->Preview()));
  EXPECT_TRUE(messages.Messages().empty());

  view->SaveCsvAction()->trigger();  // cancelled: nothing happens
  EXPECT_TRUE(messages.Messages().empty());
  view->SaveCsvAction()->trigger();
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_TRUE(messages.Texts()[0].contains("/no/such/folder/signal.csv"));
}

}  // namespace
}  // namespace riradevir::testing
