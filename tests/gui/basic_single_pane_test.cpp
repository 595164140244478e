// The pane base: optional toolbar and grid, the two fill hooks (the grid's possibly on first
// need), notifications, locking.

#include "gui/panes/basic_single_pane.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <array>
#include <functional>

#include "gui/propertygrid/property_grid.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// Records what the base does to a pane: how often each fill hook runs, whether the toolbar already
// existed when the grid was filled, and each grid notification with the caption of its row. The
// constructor arguments go straight to the base's.
class CTestPane : public CBasicSinglePane {
 public:
  using CBasicSinglePane::CBasicSinglePane;

  int gridFills = 0;
  int toolbarFills = 0;
  // Lets a test check the order of the build: the toolbar, when asked for, exists before the grid
  // is filled.
  bool toolbarExistedAtGridFill = false;
  std::vector<std::pair<int, QString>> notifications;
  // The tests tell an expanded row from a folded one through these two; both stay null until
  // FillGrid runs.
  CPropertyGridItem* shown = nullptr;
  CPropertyGridItem* folded = nullptr;

 protected:
  // Only the first category is expanded, so the lock test can see that rows under a folded
  // category are left editable.
  void FillGrid() override {
    ++gridFills;
    toolbarExistedAtGridFill = ToolBar() != nullptr;
    CPropertyGridCategory* open = Grid()->AddCategory("Открытая");
    shown = open->AddChildItem(std::make_unique<CPropertyGridItem>("Видимая", "1"));
    open->Expand();
    CPropertyGridCategory* closed = Grid()->AddCategory("Свернутая");
    folded = closed->AddChildItem(std::make_unique<CPropertyGridItem>("Скрытая", "2"));
  }
  void FillToolBar() override { ++toolbarFills; }
  int OnGridNotify(int code, CPropertyGridItem* item) override {
    notifications.emplace_back(code, item->Caption());
    return 0;
  }
};

TEST(BasicSinglePane, BuildsOnlyThePartsAskedForAndFillsEachOnce) {
  // There is no case with neither part. The trace value packs both flags, for example toolbar and
  // no grid gives 10.
  const struct { bool toolbar, grid; } cases[] = {{true, true}, {false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toolbar * 10 + c.grid);
    QWidget parent;
    CTestPane pane(c.toolbar, c.grid);
    pane.Create(&parent);
    EXPECT_EQ(pane.ToolBar() != nullptr, c.toolbar);
    EXPECT_EQ(pane.Grid() != nullptr, c.grid);
    EXPECT_EQ(pane.toolbarFills, c.toolbar ? 1 : 0);
    EXPECT_EQ(pane.gridFills, c.grid ? 1 : 0);
    if (c.grid) {
      EXPECT_EQ(pane.toolbarExistedAtGridFill, c.toolbar);
    }
    // Locking must work on a pane that lacks a toolbar or a grid.
    pane.LockPane(true);  // whatever parts exist
  }
}

TEST(BasicSinglePane, EditsReachThePaneAsValueChangedNotifications) {
  QWidget parent;
  CTestPane pane(false, true);
  pane.Create(&parent);
  // TypeText returns true when the edit is taken, which is what produces the one notification
  // checked below.
  ASSERT_TRUE(pane.Grid()->TypeText(pane.shown, "5"));
  EXPECT_EQ(pane.notifications,
            (std::vector<std::pair<int, QString>>{{CPropertyGrid::kValueChangedCode, "Видимая"}}));
}

TEST(BasicSinglePane, LockMakesListedRowsReadOnlyAndDisablesGridAndToolbar) {
  QWidget parent;
  CTestPane pane(true, true);
  pane.Create(&parent);

  pane.LockPane(true);
  EXPECT_TRUE(pane.shown->IsReadOnly());
  EXPECT_FALSE(pane.folded->IsReadOnly());  // not listed while its category is folded
  EXPECT_FALSE(pane.Grid()->isEnabled());
  EXPECT_FALSE(pane.ToolBar()->isEnabled());
  // A locked grid refuses the edit, so no notification reaches the pane.
  EXPECT_FALSE(pane.Grid()->TypeText(pane.shown, "7"));
  EXPECT_TRUE(pane.notifications.empty());

  pane.LockPane(false);
  EXPECT_FALSE(pane.shown->IsReadOnly());
  EXPECT_TRUE(pane.Grid()->isEnabled());
  EXPECT_TRUE(pane.ToolBar()->isEnabled());
  EXPECT_TRUE(pane.Grid()->TypeText(pane.shown, "7"));
}

// A pane behind another tab fills its grid when it is shown or first asked for, once, under
// the lock it was given while empty.
TEST(BasicSinglePane, APaneThatFillsWhenShownWaitsForItsFirstNeed) {
  // Each case is one way the grid can first be needed; the loop checks that each one fills it
  // exactly once.
  const struct {
    const char* name;
    std::function<void(QWidget&, CTestPane&)> need;
  } needs[] = {{"shown with its window",
                [](QWidget& parent, CTestPane& pane) {
                  parent.show();
                  EXPECT_TRUE(QTest::qWaitFor([&] { return pane.gridFills > 0; }));
                }},
               {"shown in a window already up",
                [](QWidget& parent, CTestPane& pane) {
                  // Hidden first so the pane is not filled as its window comes up; it is shown
                  // only once the window is mapped.
                  pane.hide();
                  parent.show();
                  EXPECT_TRUE(QTest::qWaitFor([&] { return parent.testAttribute(Qt::WA_Mapped); }));
                  pane.show();
                }},
               {"grid asked for", [](QWidget&, CTestPane& pane) { pane.Grid(); }}};
  for (const auto& need : needs) {
    SCOPED_TRACE(need.name);
    QWidget parent;
    // The third argument makes the grid fill on first need, so nothing is filled by Create, as the
    // next checks confirm.
    CTestPane pane(true, true, true);
    pane.Create(&parent);
    // The lock is given while the grid is still empty; the read-only check below shows it reaches
    // rows made later.
    pane.LockPane(true);
    EXPECT_EQ(pane.gridFills, 0);
    need.need(parent, pane);
    EXPECT_EQ(pane.gridFills, 1);
    ASSERT_TRUE(pane.shown);
    EXPECT_TRUE(pane.shown->IsReadOnly());
    // A further request and showing the window again must not fill the grid a second time.
    pane.Grid();
    parent.hide();
    parent.show();
    EXPECT_EQ(pane.gridFills, 1);
  }
}

// A window coming up shows every dock, then hides the tabs behind the current one: a pane
// hidden again before the window is painted stays empty.
TEST(BasicSinglePane, APaneHiddenAgainAsItsWindowComesUpStaysEmpty) {
  QWidget parent;
  CTestPane pane(true, true, true);
  pane.Create(&parent);
  parent.show();
  pane.hide();
  // Lets the event loop handle the show and any paint, so a fill that happens late would be
  // counted.
  QTest::qWait(20);
  EXPECT_EQ(pane.gridFills, 0);
}

// Docks behind another tab of their group stay visible, moved out of the window.
TEST(BasicSinglePane, APaneBehindAnotherTabFillsWhenItsTabIsChosen) {
  QMainWindow window;
  window.resize(600, 400);
  window.setCentralWidget(new QWidget);
  std::array<QDockWidget*, 2> docks{};
  std::array<CTestPane*, 2> panes{};
  for (std::size_t i = 0; i < docks.size(); ++i) {
    docks[i] = new QDockWidget(QString::number(i), &window);
    panes[i] = new CTestPane(true, true, true);
    panes[i]->Create(docks[i]);
    docks[i]->setWidget(panes[i]);
  }
  window.addDockWidget(Qt::RightDockWidgetArea, docks[0]);
  // The second dock is tabified behind the first, and raising the first keeps the second behind
  // the current tab.
  window.tabifyDockWidget(docks[0], docks[1]);
  docks[0]->raise();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(QTest::qWaitFor([&] { return panes[0]->gridFills == 1; }));
  // A short wait so that a late fill of the pane behind the tab would be counted before the check.
  QTest::qWait(20);
  EXPECT_EQ(panes[1]->gridFills, 0);

  // Choosing the second tab is the need that fills its pane.
  docks[1]->raise();
  EXPECT_TRUE(QTest::qWaitFor([&] { return panes[1]->gridFills == 1; }));
}

}  // namespace
}  // namespace riradevir::testing
