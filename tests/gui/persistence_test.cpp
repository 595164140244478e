// Window layout, command bars and options kept in "./locals.ini" between runs.

#include <QAction>
#include <QDockWidget>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QSettings>
#include <QTabBar>
#include <QToolBar>

#include "gui/commands/command_ids.h"
#include "gui/dialogs/customize_dlg.h"
#include "gui/frame/main_frame.h"
#include "logic/registers_set.h"
#include "logic/io_wrapper.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

class PersistenceTest : public TGuiTest {
 protected:
  QString IniPath() const {
    return QString::fromStdString((folder.Path() / "locals.ini").string());
  }

  void WriteOptions(const std::vector<std::pair<QString, QVariant>>& entries) {
    QSettings ini(IniPath(), QSettings::IniFormat);
    for (const auto& [key, value] : entries)
      ini.setValue("PaneOptionsState/GeneralOptions/" + key, value);
  }

  // The next run: a new process would start with fresh board objects.
  void FreshProcess() { ResetIOWrapperForTests(); }
};

QList<int> ToolBarCommands(CMainFrame& frame) {
  QList<int> ids;
  for (QAction* action : frame.MainToolBar()->actions())
    if (!action->isSeparator()) ids << action->data().toInt();
  return ids;
}

// The title of the front tab of every tab group.
QStringList FrontTabs(CMainFrame& frame) {
  QStringList fronts;
  for (const QTabBar* bar : frame.findChildren<QTabBar*>())
    if (bar->isVisible() && bar->count() > 1) fronts << bar->tabText(bar->currentIndex());
  return fronts;
}

TEST_F(PersistenceTest, FirstRunShowsTheInitialLayoutAndClosingWritesTheThreeItems) {
  ASSERT_FALSE(std::filesystem::exists(folder.Path() / "locals.ini"));
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  EXPECT_EQ(frame.dockWidgetArea(frame.Dock(pane::kChannel1)), Qt::TopDockWidgetArea);
  EXPECT_EQ(frame.dockWidgetArea(frame.Dock(pane::kChannel2)), Qt::BottomDockWidgetArea);
  for (int id : {pane::kRegisters, pane::kOptions, pane::kRegisterFields})
    EXPECT_EQ(frame.dockWidgetArea(frame.Dock(id)), Qt::RightDockWidgetArea) << id;
  const auto tabs = frame.tabifiedDockWidgets(frame.Dock(pane::kOptions));
  EXPECT_TRUE(tabs.contains(frame.Dock(pane::kRegisters)));
  EXPECT_TRUE(tabs.contains(frame.Dock(pane::kRegisterFields)));
  EXPECT_EQ(FrontTabs(frame), QStringList{"Настройки"});
  EXPECT_EQ(frame.Dock(pane::kOptions)->windowTitle(), "Настройки");

  ASSERT_TRUE(frame.close());
  QSettings ini(IniPath(), QSettings::IniFormat);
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
  TBoardSettings expected;
  expected.clockFreq = 120.5;
  expected.ddsControl = 1;
  expected.transferMethod = 1;
  expected.dacEnabled = {1, 0};

  {
    CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
    frame.show();
    EXPECT_EQ(GetIOWrapper()->GetSettings(), expected);
    EXPECT_EQ(frame.OptionsPane().Settings(), expected);

    frame.addDockWidget(Qt::LeftDockWidgetArea, frame.Dock(pane::kChannel2));
    frame.Dock(pane::kRegisters)->raise();
    frame.Action(cmd::kToggleToolbar)->trigger();
    modals.Then([](QDialog& dialog) {
      auto& customize = dynamic_cast<CCustomizeDlg&>(dialog);
      for (int row = 0; row < customize.ButtonList()->count(); ++row) {
        QListWidgetItem* item = customize.ButtonList()->item(row);
        if (item->data(Qt::UserRole).toInt() == cmd::kLoadConfig)
          item->setCheckState(Qt::Unchecked);
      }
      customize.KeyEdit(cmd::kUpdateRegister)->setKeySequence(QKeySequence("F9"));
      dialog.accept();
      return dialog.result();
    });
    frame.Action(cmd::kCustomize)->trigger();
    EXPECT_EQ(frame.Action(cmd::kUpdateRegister)->shortcut(), QKeySequence("F9"));

    // A file dialog moved the current directory before the program was closed.
    TTempFolder elsewhere;
    std::filesystem::current_path(elsewhere.Path());
    ASSERT_TRUE(frame.close());
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() / "locals.ini"));
  }

  FreshProcess();
  std::filesystem::current_path(folder.Path());
  EXPECT_EQ(GetIOWrapper()->GetSettings(), TBoardSettings{});
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  frame.show();
  EXPECT_EQ(GetIOWrapper()->GetSettings(), expected);
  EXPECT_EQ(frame.OptionsPane().Settings(), expected);
  EXPECT_EQ(frame.dockWidgetArea(frame.Dock(pane::kChannel2)), Qt::LeftDockWidgetArea);
  EXPECT_EQ(FrontTabs(frame), QStringList{"Регистры"});
  EXPECT_TRUE(frame.MainToolBar()->isHidden());
  EXPECT_FALSE(frame.Action(cmd::kToggleToolbar)->isChecked());
  EXPECT_EQ(ToolBarCommands(frame),
            QList<int>({cmd::kConnect, cmd::kDisconnect, cmd::kSaveConfig}));
  EXPECT_EQ(frame.Action(cmd::kUpdateRegister)->shortcut(), QKeySequence("F9"));
  EXPECT_EQ(frame.Action(cmd::kUpdateAllRegisters)->shortcut(), QKeySequence("F6"));
}

TEST_F(PersistenceTest, MissingOrMalformedOptionsKeepTheCurrentValues) {
  WriteOptions({{"clock_freq", "abc"}, {"synthetik_control", 1}, {"adc1", true}});
  GetIOWrapper()->SetClockFreq(150.0);
  GetIOWrapper()->SetDacEnabled(1, 1);

  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  TBoardSettings expected;
  expected.clockFreq = 150.0;
  expected.ddsControl = 1;
  expected.dacEnabled = {1, 1};
  EXPECT_EQ(frame.OptionsPane().Settings(), expected);
  EXPECT_EQ(GetIOWrapper()->GetSettings(), expected);
}

TEST_F(PersistenceTest, ARunThatEndsWithoutClosingWritesNothing) {
  { CMainFrame frame(*GetIOWrapper(), *GetRegistersSet()); }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "locals.ini"));
}

}  // namespace
}  // namespace riradevir::testing
