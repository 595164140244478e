// Window layout, command bars and options kept in "./locals.ini" between runs.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QDialog>
#include <QDockWidget>
#include <QKeySequenceEdit>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>
#include <QSettings>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>
#include <fstream>

#include "gui/commands/command_ids.h"
#include "gui/dialogs/customize_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/views/signal_view.h"
#include "gui/support/settings_file.h"
#include "gui/support/window_probe.h"
#include "logic/registers_set.h"
#include "logic/io_wrapper.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

class PersistenceTest : public TGuiTest {
 protected:
  // Absolute path of locals.ini inside the test folder, so the test reads the file at the same
  // place even after the process's current directory has been moved.
  QString IniPath() const {
    return QString::fromStdString((folder.Path() / "locals.ini").string());
  }

  // Writes each entry under PaneOptionsState/GeneralOptions before any frame is built, so the next
  // frame starts from these options; QSettings writes the file when `ini` is destroyed at the end
  // of the function.
  void WriteOptions(const std::vector<std::pair<QString, QVariant>>& entries) {
    QSettings ini(IniPath(), QSettings::IniFormat);
    for (const auto& [key, value] : entries)
      ini.setValue("PaneOptionsState/GeneralOptions/" + key, value);
  }

  // The next run: a new process would start with fresh board objects.
  void FreshProcess() { ResetIOWrapperForTests(); }
};

// Command ids of the main toolbar's buttons, in toolbar order; each action's data holds its
// command id, and separators carry none, so they are skipped.
QList<int> ToolBarCommands(CMainFrame& frame) {
  QList<int> ids;
  for (QAction* action : frame.MainToolBar()->actions())
    if (!action->isSeparator()) ids << action->data().toInt();
  return ids;
}

// The title of the front tab of every tab group.
QStringList FrontTabs(CMainFrame& frame) {
  // Hidden bars and bars with a single tab are skipped, so only real tab groups appear in the
  // result.
  QStringList fronts;
  for (const QTabBar* bar : frame.findChildren<QTabBar*>())
    if (bar->isVisible() && bar->count() > 1) fronts << bar->tabText(bar->currentIndex());
  return fronts;
}

// How many rows the grid's list has room for, at the height it has now.
int RowsWithRoom(CPropertyGrid& grid) {
  auto* view = grid.findChild<QTreeView*>();
  // sizeHintForRow needs row 0 to exist, so an empty grid or one without a tree view counts as no
  // room.
  if (!view || view->model()->rowCount() == 0) return 0;
  const int rowHeight = view->sizeHintForRow(0);
  // Whole rows that fit the viewport, rounded down: a 300-pixel viewport with 20-pixel rows gives
  // 15.
  return rowHeight > 0 ? view->viewport()->height() / rowHeight : 0;
}

TEST_F(PersistenceTest, AtTheDefaultSizeTheFirstRunShowsFifteenRowsOfTheRegisterAndOptionGrids) {
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // The row counts below hold only at this first-run size, so the test stops if the frame starts
  // at another size.
  ASSERT_EQ(frame.size(), QSize(1100, 760));
  const struct {
    int dock;
    CPropertyGrid* grid;
  } panes[] = {{pane::kOptions, frame.OptionsPane().Grid()},
               {pane::kRegisters, frame.RegistersGrid().Grid()},
               {pane::kRegisterFields, frame.RegisterFieldsPane().Grid()}};
  for (const auto& pane : panes) {
    SCOPED_TRACE(frame.Dock(pane.dock)->windowTitle().toStdString());
    // Raising brings the grid's tab to the front, and processing events gives its viewport its
    // real height before the rows are counted.
    frame.Dock(pane.dock)->raise();
    QApplication::processEvents();
    EXPECT_GE(RowsWithRoom(*pane.grid), 15);
  }
  // The channel panes keep half the height each.
  for (int id : {pane::kChannel1, pane::kChannel2})
    EXPECT_GE(frame.Dock(id)->height(), 300) << id;
}

TEST_F(PersistenceTest, TheViewMenuBringsEveryDockToTheFront) {
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  auto* docksMenu = frame.menuBar()->findChild<QMenu*>("docksMenu");
  ASSERT_NE(docksMenu, nullptr);
  QStringList titles;
  for (QAction* action : docksMenu->actions()) titles << action->text();
  // The docks menu lists every dock once, in this fixed order.
  EXPECT_EQ(titles, QStringList({"Первый канал", "Второй канал", "Настройки", "Регистры",
                                 "Дополнительно", "Сигнал", "Журнал"}));
  // Each action must bring its dock into view: a dock behind another tab has an empty visible
  // region.
  for (QAction* action : docksMenu->actions()) {
    SCOPED_TRACE(action->text().toStdString());
    action->trigger();
    QApplication::processEvents();
    const QDockWidget* shown = nullptr;
    // Docks are matched to actions by title, so every dock title must be unique for this to find
    // the right one.
    for (QDockWidget* dock : frame.findChildren<QDockWidget*>())
      if (dock->windowTitle() == action->text()) shown = dock;
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->visibleRegion().isEmpty());
  }
  // The plot is built once its tab came to the front.
  EXPECT_TRUE(frame.SignalView()->IsPlotBuilt());
}

// The register views behind the front tab are filled when their tab is clicked, not at
// start-up.
TEST_F(PersistenceTest, ThePanesBehindTheFrontTabFillWhenTheirTabIsClicked) {
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  QApplication::processEvents();
  // Reads the grid's rows without asking the pane, which would fill it.
  const auto rows = [](CBasicSinglePane& pane) {
    return pane.findChild<CPropertyGrid*>()->TopLevelItems().size();
  };
  const struct {
    QString tab;
    CBasicSinglePane* pane;
  } tabs[] = {{"Регистры", &frame.RegistersGrid()}, {"Дополнительно", &frame.RegisterFieldsPane()}};
  // Before any click, neither register grid holds a single top-level row.
  for (const auto& tab : tabs) EXPECT_EQ(rows(*tab.pane), 0u) << tab.tab.toStdString();
  for (const auto& tab : tabs) {
    SCOPED_TRACE(tab.tab.toStdString());
    QTabBar* bar = nullptr;
    int index = -1;
    // Looks through every visible tab bar for the tab carrying this title; when several match, the
    // last one found is used.
    for (QTabBar* candidate : frame.findChildren<QTabBar*>()) {
      for (int i = 0; i < candidate->count(); ++i) {
        if (candidate->isVisible() && candidate->tabText(i) == tab.tab) {
          bar = candidate;
          index = i;
        }
      }
    }
    ASSERT_NE(bar, nullptr);
    // A real mouse click on the tab's centre, so the fill is triggered through the tab bar as a
    // user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    // qWaitFor keeps processing events until the grid has rows, giving up after its default
    // timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows(*tab.pane) > 0; }));
  }
}

TEST_F(PersistenceTest, FirstRunShowsTheInitialLayoutAndClosingWritesTheThreeItems) {
  // This test depends on starting without a settings file, so it is the true first run.
  ASSERT_FALSE(std::filesystem::exists(folder.Path() / "locals.ini"));
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  EXPECT_EQ(frame.dockWidgetArea(frame.Dock(pane::kChannel1)), Qt::TopDockWidgetArea);
  EXPECT_EQ(frame.dockWidgetArea(frame.Dock(pane::kChannel2)), Qt::BottomDockWidgetArea);
  for (int id : {pane::kRegisters, pane::kOptions, pane::kRegisterFields})
    EXPECT_EQ(frame.dockWidgetArea(frame.Dock(id)), Qt::RightDockWidgetArea) << id;
  // The right-hand docks, the signal view and the log all share one tab group with the options
  // dock.
  const auto tabs = frame.tabifiedDockWidgets(frame.Dock(pane::kOptions));
  EXPECT_TRUE(tabs.contains(frame.Dock(pane::kRegisters)));
  EXPECT_TRUE(tabs.contains(frame.Dock(pane::kRegisterFields)));
  EXPECT_TRUE(tabs.contains(frame.Dock(pane::kSignalView)));
  EXPECT_TRUE(tabs.contains(frame.Dock(pane::kLogView)));
  EXPECT_EQ(FrontTabs(frame), QStringList{"Настройки"});
  EXPECT_EQ(frame.Dock(pane::kOptions)->windowTitle(), "Настройки");

  // Settings are written on closing; close() returns true only when the frame accepted the close.
  ASSERT_TRUE(frame.close());
  QSettings ini(IniPath(), QSettings::IniFormat);
  // The three items: the command bar group, a non-empty dock layout blob, and the options with
  // their first-run values, such as clock frequency 100 and adc2 off.
  EXPECT_TRUE(ini.childGroups().contains("Commandbar state"));
  EXPECT_FALSE(ini.value("DockPane state").toByteArray().isEmpty());
  EXPECT_EQ(ini.value("PaneOptionsState/GeneralOptions/clock_freq").toDouble(), 100.0);
  EXPECT_EQ(ini.value("PaneOptionsState/GeneralOptions/adc2").toBool(), false);
}

TEST_F(PersistenceTest, LayoutCommandBarsAndOptionsSurviveARestartAfterTheDirectoryChanged) {
  WriteOptions({{"clock_freq", 120.5},
                {"synthetik_control", 1},
                {"modulation_control", 0},
                {"transfer_method", 1},
                {"control_signals", 0},
                {"adc1", true},
                {"adc2", false}});
  // Fields left unset keep TBoardSettings defaults, so the zero entries written above must load as
  // those defaults for the comparisons to hold.
  TBoardSettings expected;
  expected.clockFreq = 120.5;
  expected.ddsControl = 1;
  expected.transferMethod = 1;
  expected.dacEnabled = {1, 0};

  {
    CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
    frame.show();
    // The stored options must already be in both the board wrapper and the options pane right
    // after showing.
    EXPECT_EQ(GetIOWrapper()->GetSettings(), expected);
    EXPECT_EQ(frame.OptionsPane().Settings(), expected);

    // Three layout changes to survive the restart: channel 2 docked left, the registers tab in
    // front, and the main toolbar hidden.
    frame.addDockWidget(Qt::LeftDockWidgetArea, frame.Dock(pane::kChannel2));
    frame.Dock(pane::kRegisters)->raise();
    frame.Action(cmd::kToggleToolbar)->trigger();
    // The handler runs on the next modal dialog, which must be the customize dialog: it unchecks
    // the load-config button and gives the update-register command F9.
    modals.Then([](QDialog& dialog) {
      auto& customize = dynamic_cast<CCustomizeDlg&>(dialog);
      for (int row = 0; row < customize.ButtonList()->count(); ++row) {
        QListWidgetItem* item = customize.ButtonList()->item(row);
        if (item->data(Qt::UserRole).toInt() == cmd::kLoadConfig)
          item->setCheckState(Qt::Unchecked);
      }
      customize.KeyEdit(cmd::kUpdateRegister)->setKeySequence(QKeySequence("F9"));
      dialog.accept();
      // Returning the accepted result lets the dialog's caller apply the changes.
      return dialog.result();
    });
    frame.Action(cmd::kCustomize)->trigger();
    // The new key takes effect as soon as the dialog is accepted, before any restart.
    EXPECT_EQ(frame.Action(cmd::kUpdateRegister)->shortcut(), QKeySequence("F9"));

    // A file dialog moved the current directory before the program was closed.
    TTempFolder elsewhere;
    // With the current directory moved, closing must still write next to the original settings,
    // and nothing may land in `elsewhere`.
    std::filesystem::current_path(elsewhere.Path());
    ASSERT_TRUE(frame.close());
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() / "locals.ini"));
  }

  // The board objects are reset, so only the settings file can bring the stored values back.
  FreshProcess();
  std::filesystem::current_path(folder.Path());
  // After the reset the wrapper holds plain defaults, proving the values checked below come from
  // the file.
  EXPECT_EQ(GetIOWrapper()->GetSettings(), TBoardSettings{});
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  EXPECT_EQ(GetIOWrapper()->GetSettings(), expected);
  EXPECT_EQ(frame.OptionsPane().Settings(), expected);
  EXPECT_EQ(frame.dockWidgetArea(frame.Dock(pane::kChannel2)), Qt::LeftDockWidgetArea);
  EXPECT_EQ(FrontTabs(frame), QStringList{"Регистры"});
  // The hidden toolbar stays hidden, and its toggle action reflects that by staying unchecked.
  EXPECT_TRUE(frame.MainToolBar()->isHidden());
  EXPECT_FALSE(frame.Action(cmd::kToggleToolbar)->isChecked());
  // The load-config button removed in the dialog stays removed; the remaining buttons keep their
  // order.
  EXPECT_EQ(ToolBarCommands(frame),
            QList<int>({cmd::kConnect, cmd::kDisconnect, cmd::kSaveConfig}));
  EXPECT_EQ(frame.Action(cmd::kUpdateRegister)->shortcut(), QKeySequence("F9"));
  // A command whose key was never changed keeps F6.
  EXPECT_EQ(frame.Action(cmd::kUpdateAllRegisters)->shortcut(), QKeySequence("F6"));
}

// Lets the frame finish the layout work that showing and resizing post.
std::string SettledLayout(CMainFrame& frame) {
  QApplication::processEvents();
  return DescribeDockLayout(frame).toStdString();
}

TEST_F(PersistenceTest, TheLayoutIsAFixedPointOfCloseAndStart) {
  std::string arranged;
  QByteArray stored;
  {
    CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
    // A size that fits the offscreen screen: restoreGeometry would shrink a larger one.
    frame.resize(760, 520);
    frame.show();
    frame.resizeDocks({frame.Dock(pane::kChannel1)}, {300}, Qt::Horizontal);
    frame.resizeDocks({frame.Dock(pane::kChannel1)}, {150}, Qt::Vertical);
    frame.Dock(pane::kRegisterFields)->raise();
    arranged = SettledLayout(frame);
    ASSERT_TRUE(frame.close());
    // The layout blob written by the first close is the reference for every later close.
    stored = QSettings(IniPath(), QSettings::IniFormat).value("DockPane state").toByteArray();
  }
  // Two restarts: each start must rebuild exactly the arranged layout and each close must write
  // back the same bytes, so repeated runs cannot drift.
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE(restart);
    FreshProcess();
    CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
    frame.show();
    EXPECT_EQ(SettledLayout(frame), arranged);
    ASSERT_TRUE(frame.close());
    EXPECT_EQ(QSettings(IniPath(), QSettings::IniFormat).value("DockPane state").toByteArray(),
              stored);
  }
}

TEST_F(PersistenceTest, RelayoutsAndDialogsLeaveTheLayoutAlone) {
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  const std::string before = SettledLayout(frame);
  // Several rounds, since a small drift per round would add up and show by the last.
  for (int round = 0; round < 3; ++round) {
    QDialog dialog(&frame);
    dialog.setModal(true);
    dialog.show();
    QApplication::processEvents();
    dialog.close();
    // Toggling twice brings the toolbar back, but each toggle makes the frame lay itself out
    // again.
    frame.Action(cmd::kToggleToolbar)->trigger();  // hides and shows the main toolbar
    frame.Action(cmd::kToggleToolbar)->trigger();
    // Invalidating forces another full relayout at the next event processing.
    frame.layout()->invalidate();
    EXPECT_EQ(SettledLayout(frame), before) << round;
  }
}

TEST_F(PersistenceTest, ResettingTheLayoutReturnsToTheFirstRunsLayout) {
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  const std::string initial = SettledLayout(frame);

  // Five different changes: a dock moved, one floated, one hidden, a size changed and the toolbar
  // moved.
  frame.addDockWidget(Qt::LeftDockWidgetArea, frame.Dock(pane::kRegisters));
  frame.Dock(pane::kRegisterFields)->setFloating(true);
  frame.Dock(pane::kChannel2)->hide();
  frame.resizeDocks({frame.Dock(pane::kChannel1)}, {200}, Qt::Horizontal);
  frame.addToolBar(Qt::LeftToolBarArea, frame.MainToolBar());
  // Without a real difference here the reset check below would prove nothing.
  ASSERT_NE(SettledLayout(frame), initial);

  frame.Action(cmd::kResetLayout)->trigger();
  // The reset must rebuild the first-run layout, the options tab in front and the toolbar at the
  // top.
  EXPECT_EQ(SettledLayout(frame), initial);
  EXPECT_EQ(FrontTabs(frame), QStringList{"Настройки"});
  EXPECT_EQ(frame.toolBarArea(frame.MainToolBar()), Qt::TopToolBarArea);
}

// The tooltip a toolbar button shows when the mouse rests on it; empty when none. Qt hides
// a tooltip only after a delay, so a marker tip stands until the button replaces it.
QString ToolTipShownBy(QToolBar& bar, QAction& action) {
  QWidget* button = bar.widgetForAction(&action);
  // A missing button returns this text, so the comparisons fail instead of dereferencing null.
  if (!button) return "no button";
  const QPoint global = button->mapToGlobal(QPoint(2, 2));
  QToolTip::showText(global, "marker", button);
  // The same help event Qt sends when the mouse rests on a widget; the button shows its tooltip or
  // leaves the marker in place.
  QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), global);
  QApplication::sendEvent(button, &event);
  const QString shown = QToolTip::text();
  QToolTip::hideText();
  // An untouched marker means the button showed no tooltip, reported as an empty string.
  return shown == "marker" ? QString() : shown;
}

TEST_F(PersistenceTest, ToolbarOptionsReachEveryToolbarAndSurviveARestart) {
  // One toolbar under test: its name for traces, how to reach it from a frame, and its own icon
  // size and button style.
  struct TBar {
    const char* name;
    QToolBar* (*of)(CMainFrame&);
    QSize ownIcons;
    Qt::ToolButtonStyle ownStyle;
  };
  const TBar bars[] = {
      {"main", [](CMainFrame& f) { return f.MainToolBar(); }, {35, 35}, Qt::ToolButtonIconOnly},
      {"registers", [](CMainFrame& f) { return f.RegistersGrid().ToolBar(); }, {16, 16},
       Qt::ToolButtonTextBesideIcon},
      {"channel", [](CMainFrame& f) { return f.Channel1Pane().MainToolBar(); }, {16, 16},
       Qt::ToolButtonTextBesideIcon},
  };
  const auto expectBars = [&](CMainFrame& frame, bool large) {
    for (const auto& bar : bars) {
      SCOPED_TRACE(bar.name);
      // Large icons double the bar's own size, capped at 48: the main bar's 35 gives 48, the pane
      // bars' 16 give 32.
      const QSize icons = large ? (bar.ownIcons * 2).boundedTo(QSize(48, 48)) : bar.ownIcons;
      EXPECT_EQ(bar.of(frame)->iconSize(), icons);
      // With the text-under-icon option every bar uses that style; otherwise each keeps its own.
      EXPECT_EQ(bar.of(frame)->toolButtonStyle(),
                large ? Qt::ToolButtonTextUnderIcon : bar.ownStyle);
    }
  };
  // The pane's "Обновить все" is command 129, whose key is F6.
  const auto paneUpdateAll = [](CMainFrame& frame) {
    for (QAction* action : frame.RegistersGrid().ToolBar()->actions())
      if (action->data().toInt() == cmd::kUpdateAllRegisters) return action;
    return static_cast<QAction*>(nullptr);
  };

  {
    CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
    frame.show();
    expectBars(frame, false);
    ASSERT_NE(paneUpdateAll(frame), nullptr);
    // With shortcuts in tooltips on, the key follows the text in parentheses.
    EXPECT_EQ(paneUpdateAll(frame)->toolTip(), "Обновить все (F6)");
    EXPECT_EQ(frame.Action(cmd::kConnect)->toolTip(), "Соединиться");
    EXPECT_EQ(ToolTipShownBy(*frame.MainToolBar(), *frame.Action(cmd::kConnect)), "Соединиться");

    modals.Then([](QDialog& dialog) {
      auto& customize = dynamic_cast<CCustomizeDlg&>(dialog);
      customize.LargeIconsBox()->setChecked(true);
      customize.TextUnderIconsBox()->setChecked(true);
      // Turning tooltips off disables the shortcuts-in-tooltips box, which the handler checks
      // before accepting.
      customize.ShortcutsInToolTipsBox()->setChecked(false);
      customize.ToolTipsBox()->setChecked(false);
      EXPECT_FALSE(customize.ShortcutsInToolTipsBox()->isEnabled());
      dialog.accept();
      return dialog.result();
    });
    frame.Action(cmd::kCustomize)->trigger();
    // The options reach the pane toolbars as well as the main one.
    expectBars(frame, true);
    // The shortcut is dropped from the tooltip text.
    EXPECT_EQ(paneUpdateAll(frame)->toolTip(), "Обновить все");
    EXPECT_EQ(ToolTipShownBy(*frame.MainToolBar(), *frame.Action(cmd::kConnect)), "");
    ASSERT_TRUE(frame.close());
  }

  FreshProcess();
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  // After the restart the options come back from the file and still apply to every bar.
  expectBars(frame, true);
  EXPECT_EQ(ToolTipShownBy(*frame.MainToolBar(), *frame.Action(cmd::kConnect)), "");
  EXPECT_EQ(ToolTipShownBy(*frame.RegistersGrid().ToolBar(), *paneUpdateAll(frame)), "");
  modals.Then([](QDialog& dialog) {
    auto& customize = dynamic_cast<CCustomizeDlg&>(dialog);
    // The dialog opens showing the stored options, then turns them all back.
    EXPECT_TRUE(customize.LargeIconsBox()->isChecked());
    EXPECT_FALSE(customize.ToolTipsBox()->isChecked());
    customize.LargeIconsBox()->setChecked(false);
    customize.TextUnderIconsBox()->setChecked(false);
    customize.ToolTipsBox()->setChecked(true);
    customize.ShortcutsInToolTipsBox()->setChecked(true);
    dialog.accept();
    return dialog.result();
  });
  frame.Action(cmd::kCustomize)->trigger();
  expectBars(frame, false);
  // With both tooltip options on again, the pane button shows its tooltip with its key.
  EXPECT_EQ(ToolTipShownBy(*frame.RegistersGrid().ToolBar(), *paneUpdateAll(frame)),
            "Обновить все (F6)");
}

TEST_F(PersistenceTest, ASettingsFileThatCannotBeWrittenIsReportedOnceOnClosing) {
  // Tests run as root, who may write anywhere: these paths fail for root as well.
  std::filesystem::create_directory(folder.Path() / "dir");
  std::filesystem::create_directory(folder.Path() / "dir" / "locals.ini");
  // A plain file named blocker means blocker/locals.ini cannot be created.
  std::ofstream(folder.Path() / "blocker") << "a file, not a folder";
  struct TCase {
    const char* settingsFile;
    bool writable;
  };
  // One writable name first, then three that fail in different ways.
  const TCase cases[] = {
      {"./locals.ini", true},
      {"dir/locals.ini", false},      // a folder where the file should be
      {"blocker/locals.ini", false},  // a file where the folder should be
      {"/proc/riradevir/locals.ini", false},
  };
  // Puts the global settings file name back when the test ends, even when an ASSERT leaves early.
  struct TRestoreName {
    QString name = SettingsFileName();
    ~TRestoreName() { SetSettingsFileName(name); }
  } restoreName;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settingsFile);
    SetSettingsFileName(c.settingsFile);
    // Messages from the previous case are dropped, so each case counts only its own.
    messages.Clear();
    CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
    frame.show();
    // Closing succeeds even when the settings cannot be written.
    EXPECT_TRUE(frame.close());
    if (c.writable) {
      EXPECT_TRUE(messages.Texts().empty());
      continue;
    }
    // Exactly one message per failed close, not one per item.
    ASSERT_EQ(messages.Texts().size(), 1u);
    // The message names the path SettingsFilePath resolves against the test folder, under the
    // error caption.
    const QString path = SettingsFilePath(QString::fromStdString(folder.Path().string()));
    EXPECT_EQ(messages.Messages()[0].caption, "Ошибка");
    EXPECT_TRUE(messages.Texts()[0].startsWith("Не удалось записать файл настроек «" + path + "»"))
        << messages.Texts()[0].toStdString();
  }
}

TEST_F(PersistenceTest, MissingOrMalformedOptionsKeepTheCurrentValues) {
  // "abc" is no number, and several options are left out of the file.
  WriteOptions({{"clock_freq", "abc"}, {"synthetik_control", 1}, {"adc1", true}});
  // Values set on the wrapper before the frame exists are the current values the file may not
  // override.
  GetIOWrapper()->SetClockFreq(150.0);
  GetIOWrapper()->SetDacEnabled(1, 1);

  // Never shown: the options are loaded while the frame is built.
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  // The result mixes both sources: synthetik_control from the file, the malformed and missing
  // options from the wrapper.
  TBoardSettings expected;
  expected.clockFreq = 150.0;
  expected.ddsControl = 1;
  expected.dacEnabled = {1, 1};
  EXPECT_EQ(frame.OptionsPane().Settings(), expected);
  EXPECT_EQ(GetIOWrapper()->GetSettings(), expected);
}

TEST_F(PersistenceTest, StoredValuesNoRowCanShowKeepTheirDefaults) {
  // Each entry is a value the frame cannot show: a clock frequency that is not a positive number,
  // a choice out of range, or an unusable key.
  const std::pair<const char*, QVariant> cases[] = {
      {"PaneOptionsState/GeneralOptions/clock_freq", "nan"},
      {"PaneOptionsState/GeneralOptions/clock_freq", "-inf"},
      {"PaneOptionsState/GeneralOptions/clock_freq", -5.0},
      {"PaneOptionsState/GeneralOptions/clock_freq", 0},
      {"PaneOptionsState/GeneralOptions/synthetik_control", 7},
      {"PaneOptionsState/GeneralOptions/transfer_method", -1},
      {"Commandbar state/Keys/5008", "Ctrl+"},  // no key after the modifier
      {"Commandbar state/Keys/5008", "Ctrl+Shift+Мяу"},
  };
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(std::string(key) + " = " + value.toString().toStdString());
    // Each case starts from a file holding only its single bad entry.
    std::filesystem::remove(folder.Path() / "locals.ini");
    QSettings(IniPath(), QSettings::IniFormat).setValue(key, value);
    FreshProcess();
    CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
    // A rejected option leaves every setting at its default, in the pane and in the wrapper.
    EXPECT_EQ(frame.OptionsPane().Settings(), TBoardSettings{});
    EXPECT_EQ(GetIOWrapper()->GetSettings(), TBoardSettings{});
    // A rejected key leaves the update-register command at its default F5.
    EXPECT_EQ(frame.Action(cmd::kUpdateRegister)->shortcut(), QKeySequence("F5"));
  }
}

TEST_F(PersistenceTest, ARunThatEndsWithoutClosingWritesNothing) {
  { CMainFrame frame(*GetIOWrapper(), *GetRegistersSet()); }
  // Destroying a frame that was never closed writes no settings file.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "locals.ini"));
}

}  // namespace
}  // namespace riradevir::testing
