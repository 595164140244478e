// The window in English: every pane (with its lazily built pages and grids), every dialog and
// the message boxes the presenter shows carry no Cyrillic text, except what stays Russian
// whatever the language (the event log's records).

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChartView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/panes/modes_pane.h"
#include "gui/panes/options_pane.h"
#include "gui/panes/register_fields_pane.h"
#include "gui/panes/registers_property_grid.h"
#include "gui/propertygrid/grid_item.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/file_dialogs.h"
#include "gui/support/language.h"
#include "gui/views/log_view.h"
#include "logic/chip_ids.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

bool HasCyrillic(const QString& text) {
  static const QRegularExpression cyrillic("[\\x{0400}-\\x{04FF}]");
  return text.contains(cyrillic);
}

// Every Cyrillic text found, with where it was found.
class TCyrillicFinder {
 public:
  void Check(const QString& where, const QString& text) {
    ++checked_;
    // The language menu names each language in its own words.
    if (HasCyrillic(text) && text != QString::fromUtf8("Русский"))
      found_.push_back(where.toStdString() + ": " + text.toStdString());
  }

  void CheckActions(const QString& where, const QList<QAction*>& actions) {
    for (QAction* action : actions) {
      Check(where + " action", action->text());
      Check(where + " tooltip", action->toolTip());
      Check(where + " status tip", action->statusTip());
      if (QMenu* menu = action->menu()) {
        Check(where + " menu", menu->title());
        CheckActions(where + " > " + menu->title(), menu->actions());
      }
    }
  }

  void CheckItem(const QString& where, const CPropertyGridItem& item) {
    const QString here = where + " > " + item.Caption();
    Check(here + " caption", item.Caption());
    Check(here + " value", item.Value());
    Check(here + " description", item.Description());
    Check(here + " tooltip", item.ToolTip());
    for (const QString& choice : item.ChoiceTexts()) Check(here + " choice", choice);
    for (const CPropertyGridItem* child : item.Children()) CheckItem(where, *child);
  }

  // The widget and everything in it; the event log's records stay Russian and are left out.
  void CheckWidget(QWidget& root) {
    const QString where = root.metaObject()->className();
    Check(where + " title", root.windowTitle());
    CheckActions(where, root.actions());
    for (QWidget* widget : root.findChildren<QWidget*>()) {
      const QString name = widget->metaObject()->className();
      Check(name + " tooltip", widget->toolTip());
      CheckActions(name, widget->actions());
      if (auto* label = qobject_cast<QLabel*>(widget)) Check("label", label->text());
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) Check("button", button->text());
      if (auto* box = qobject_cast<QGroupBox*>(widget)) Check("group", box->title());
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        Check("line edit placeholder", edit->placeholderText());
        Check("line edit", edit->text());
      }
      if (auto* combo = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < combo->count(); ++i) Check("combo", combo->itemText(i));
      if (auto* tabs = qobject_cast<QTabBar*>(widget))
        for (int i = 0; i < tabs->count(); ++i) Check("tab", tabs->tabText(i));
      if (auto* dock = qobject_cast<QDockWidget*>(widget)) Check("dock", dock->windowTitle());
      if (auto* list = qobject_cast<QListWidget*>(widget))
        for (int i = 0; i < list->count(); ++i) Check("list", list->item(i)->text());
      if (auto* table = qobject_cast<QTableView*>(widget); table && table->model()) {
        const QAbstractItemModel& model = *table->model();
        for (int c = 0; c < model.columnCount(); ++c)
          Check("table header", model.headerData(c, Qt::Horizontal).toString());
        if (!qobject_cast<CLogView*>(table->parentWidget()))
          for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
              Check("table", model.index(r, c).data().toString());
      }
      if (auto* grid = qobject_cast<CPropertyGrid*>(widget))
        for (const CPropertyGridItem* item : grid->TopLevelItems()) CheckItem("grid", *item);
      if (auto* chart = qobject_cast<QChartView*>(widget); chart && chart->chart()) {
        for (const QAbstractSeries* series : chart->chart()->series())
          Check("series", series->name());
        for (const QAbstractAxis* axis : chart->chart()->axes()) Check("axis", axis->titleText());
      }
    }
  }

  int Checked() const { return checked_; }
  const std::vector<std::string>& Found() const { return found_; }

 private:
  int checked_ = 0;
  std::vector<std::string> found_;
};

class EnglishWalkTest : public TGuiTest {
 protected:
  EnglishWalkTest() { InstallLanguage(*QCoreApplication::instance(), TLanguage::kEnglish); }
  ~EnglishWalkTest() override {
    SetFileDialogPresenter(nullptr);
    InstallLanguage(*QCoreApplication::instance(), TLanguage::kRussian);
    qputenv("RIRADEVIR_LANG", "ru");
  }

  // Every page of a channel pane built: each mode chosen in turn, the harmonic one last.
  static void BuildEveryPage(CModesPane& pane) {
    auto* combo = pane.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    for (int i = combo->count() - 1; i >= 0; --i) combo->setCurrentIndex(i);
  }

  // Every message box shown so far. The paths in them are the user's (this test's folder);
  // what is said about them is checked.
  void CheckMessageBoxes() {
    for (const TMessage& message : messages.Messages()) {
      finder.Check("box caption", message.caption);
      finder.Check("box", QString(message.text).remove(QDir::current().absolutePath()));
    }
  }

  void ExpectNoCyrillic() {
    for (const std::string& text : finder.Found()) ADD_FAILURE() << text;
  }

  std::shared_ptr<sim::TVirtualBoard> UseAVirtualBoard() {
    auto boards = std::make_shared<sim::TVirtualUsbBackend>();
    std::shared_ptr<sim::TVirtualBoard> board = boards->AddBoard();
    UseBackend(boards);
    return board;
  }

  TCyrillicFinder finder;
};

TEST_F(EnglishWalkTest, EveryPaneOfTheWindowConnectedInTheDemonstrationMode) {
  auto frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  frame->show();
  frame->Action(cmd::kDemoMode)->trigger();
  ConnectWithTheListedBoard(*frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  BuildEveryPage(frame->Channel1Pane());
  BuildEveryPage(frame->Channel2Pane());
  frame->RegistersGrid().Grid();
  frame->RegisterFieldsPane().Grid();
  frame->OptionsPane().Grid();
  // The signal view of the chirp, and its table of values.
  auto* combo = frame->Channel1Pane().findChild<QComboBox*>();
  combo->setCurrentIndex(2);
  for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) {
    dock->show();
    dock->raise();
    QApplication::processEvents();
  }
  frame->Action(cmd::kUpdateAllRegisters)->trigger();
  QApplication::processEvents();
  finder.CheckWidget(*frame);
  finder.CheckActions("menu bar", frame->menuBar()->actions());
  // Whatever board errors came up were Russian-free too.
  CheckMessageBoxes();
  EXPECT_GT(finder.Checked(), 2500);
  ExpectNoCyrillic();
}

TEST_F(EnglishWalkTest, EveryDialog) {
  auto frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  std::set<QString> titles;
  const auto inspect = [&](QDialog& dialog) {
    titles.insert(dialog.windowTitle());
    finder.CheckWidget(dialog);
    return static_cast<int>(QDialog::Rejected);
  };
  // The comment of a saved configuration is asked for, then shown.
  const QString saved = QDir::current().absoluteFilePath("walk.ebs");
  SetFileDialogPresenter(
      [saved](const TFileRequest& request) { return request.save ? saved : QString(); });
  modals.Then([&](QDialog& dialog) {
    inspect(dialog);
    return static_cast<int>(QDialog::Accepted);  // saves without a comment
  });
  frame->Action(cmd::kSaveConfig)->trigger();
  for (const int command :
       {cmd::kViewComment, cmd::kAbout, cmd::kCustomize, cmd::kExportSequence, cmd::kConnect}) {
    modals.Then(inspect);
    frame->Action(command)->trigger();
  }
  // The firmware update: the choice of a board in its bootloader, then the update itself.
  modals.Then([&](QDialog& dialog) {
    inspect(dialog);
    return static_cast<int>(QDialog::Accepted);
  });
  modals.Then(inspect);
  frame->Action(cmd::kFirmwareUpdate)->trigger();
  EXPECT_EQ(modals.Shown().size(), 8u);
  // Each its own dialog; the comment's two share their title, so do the device choices.
  EXPECT_EQ(titles.size(), 6u)
      << QStringList(titles.begin(), titles.end()).join(", ").toStdString();
  // A failed connection on the way was reported in English as well.
  CheckMessageBoxes();
  ExpectNoCyrillic();
}

TEST_F(EnglishWalkTest, MessageBoxesShownThroughThePresenter) {
  auto frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  // A mode started without a board.
  frame->Channel1Pane().OnCommand(cmd::kStart);
  // A configuration file that is cut short, and one of another version.
  {
    std::ofstream("short.ebs", std::ios::binary) << std::string(
        "\x03"
        "0.2",
        4);
    std::ofstream("other.ebs", std::ios::binary) << std::string(
        "\x03"
        "0.1",
        4);
  }
  frame->LoadConfigFile(QDir::current().absoluteFilePath("short.ebs"));
  frame->LoadConfigFile(QDir::current().absoluteFilePath("other.ebs"));
  frame->LoadConfigFile(QDir::current().absoluteFilePath("missing.ebs"));
  // A settings file that cannot be written when the window closes.
  std::filesystem::create_directory("locals.ini");
  frame->close();

  ASSERT_GE(messages.Messages().size(), 5u);
  CheckMessageBoxes();
  ExpectNoCyrillic();
}

TEST_F(EnglishWalkTest, TheBoardsRefusalsOfTheOptionsPane) {
  std::shared_ptr<sim::TVirtualBoard> board = UseAVirtualBoard();
  auto frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  ConnectWithTheListedBoard(*frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  CPropertyGrid& grid = *frame->OptionsPane().Grid();
  // Both switches at MC: the external inputs are refused.
  messages.Clear();
  ASSERT_TRUE(grid.TypeText(grid.FindItem("DDS control"), "External inputs"));
  ASSERT_TRUE(grid.TypeText(grid.FindItem("Modulation control"), "External inputs"));
  // A switch at EXT: the control signals are refused.
  board->SetSwitch(sim::TSwitch::kXS3, sim::TSwitchPosition::kExt);
  ASSERT_TRUE(grid.TypeText(grid.FindItem("Control signals"), "External outputs"));
  ASSERT_EQ(messages.Messages().size(), 3u);
  EXPECT_EQ(messages.Messages()[0].text,
            "Cannot set the DDS control method.\nSet switch XS2 to EXT.");
  CheckMessageBoxes();
  ExpectNoCyrillic();

  // The event log keeps its Russian records, in the view as in Events.log.
  frame->LogView()->Pull();
  const QTableView* table = frame->LogView()->Table();
  ASSERT_NE(table, nullptr);
  QStringList records;
  for (int r = 0; r < table->model()->rowCount(); ++r)
    records << table->model()->index(r, table->model()->columnCount() - 1).data().toString();
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), HasCyrillic))
      << records.join('\n').toStdString();
}

TEST_F(EnglishWalkTest, RegisterSnapshotsAndAnUnpluggedBoard) {
  std::shared_ptr<sim::TVirtualBoard> board = UseAVirtualBoard();
  auto frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  ConnectWithTheListedBoard(*frame);
  ASSERT_TRUE(GetIOWrapper()->IsConnected());
  CRegistersPropertyGrid& registers = frame->RegistersGrid();
  QStringList answers{"before.json", "before.json", "broken.json", "bad-channel.txt",
                      "missing.json", "nowhere/x.json"};
  for (QString& answer : answers) answer = QDir::current().absoluteFilePath(answer);
  SetFileDialogPresenter([&answers](const TFileRequest&) { return answers.takeFirst(); });
  std::ofstream("broken.json") << "[{\"name\": \"SEL_REG\"";
  std::ofstream("bad-channel.txt") << "SEL_REG - - 0x0002 0x0000\nCTR 7 - 0x0003 0x0000\n";

  registers.OnCommand(cmd::kSaveRegisterSnapshot);
  CPropertyGrid& grid = *registers.Grid();
  ASSERT_TRUE(grid.TypeText(grid.FindPath({"Common", "SEL_REG"}), "0001"));
  registers.OnCommand(cmd::kCompareRegisterSnapshot);
  ASSERT_EQ(registers.DifferenceCount(), 1);
  // The comparison bar, the marked row's tooltip, the menu of the snapshot button.
  finder.CheckWidget(registers);
  EXPECT_TRUE(messages.Messages().empty());
  // Files that are not snapshots, and one that cannot be saved.
  for (int k = 0; k < 3; ++k) registers.OnCommand(cmd::kCompareRegisterSnapshot);
  registers.OnCommand(cmd::kSaveRegisterSnapshot);
  ASSERT_EQ(messages.Messages().size(), 4u);
  EXPECT_TRUE(messages.Messages()[1].text.contains("Line 2: Invalid channel")) << messages.Messages()[1].text.toStdString();

  // The snapshot written back to a board that keeps two of its registers, and a snapshot that
  // names a register the chip lacks.
  const auto mul = GetRegistersSet()->Get(reg::Mul, 0, 5);
  mul->Write(0x0777);
  board->SetStuckRegisters({mul->GetAddress(), 0x0002});
  std::ofstream("unknown.txt") << "NOSUCH - - 0x0009 0x0000\n";
  answers << QDir::current().absoluteFilePath("before.json")
          << QDir::current().absoluteFilePath("unknown.txt");
  registers.OnCommand(cmd::kRestoreRegisterSnapshot);
  registers.OnCommand(cmd::kRestoreRegisterSnapshot);
  ASSERT_EQ(messages.Messages().size(), 6u);
  EXPECT_EQ(messages.Messages()[4].text,
            "Registers that did not take their value from the snapshot: 2.\n\n"
            "Mul, channel 1, profile 5: 00 00 in the snapshot, 07 77 on the board\n"
            "SEL_REG: 00 00 in the snapshot, 00 01 on the board\n\n" +
                messages.Messages()[4].text.section('\n', -1));
  board->SetFaults({});

  // The board pulled out while the window is idle.
  board->Unplug();
  RunUntil([] { return !GetIOWrapper()->IsConnected(); }, std::chrono::seconds(2));
  ASSERT_FALSE(GetIOWrapper()->IsConnected());
  ASSERT_EQ(messages.Messages().size(), 7u);
  finder.Check("status bar", frame->statusBar()->currentMessage());
  CheckMessageBoxes();
  ExpectNoCyrillic();
}

TEST_F(EnglishWalkTest, TheExportedWriteSequence) {
  auto frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  const QString path = QDir::current().absoluteFilePath("walk.txt");
  SetFileDialogPresenter([path](const TFileRequest&) { return path; });
  modals.Then([](QDialog& dialog) {
    // A mode chosen: its values as typed and produced go into the file's heading.
    for (auto* button : dialog.findChildren<QAbstractButton*>())
      if (button->text() == "Modulation") button->click();
    dialog.accept();
    return dialog.result();
  });
  frame->Action(cmd::kExportSequence)->trigger();
  CheckMessageBoxes();
  std::ifstream in(path.toStdString());
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("# Channel 1: Modulation"), std::string::npos) << text;
  finder.Check("exported file", QString::fromStdString(text));
  finder.Check("status bar", frame->statusBar()->currentMessage());
  ExpectNoCyrillic();
}

}  // namespace
}  // namespace riradevir::testing
