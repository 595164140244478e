#pragma once
// The main window: menu, main toolbar, the five docked panes, the command table and the
// flows that connect to and disconnect from the board.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <chrono>
#include <map>

#include "gui/commands/command_bar_state.h"
#include "gui/panes/modes_pane.h"
#include "gui/panes/options_pane.h"
#include "gui/panes/register_fields_pane.h"
#include "gui/panes/registers_property_grid.h"
#include "logic/config_file.h"
#include "logic/write_sequence.h"

class QAction;
class QDockWidget;
class QProgressBar;
class QMenu;
class QDragEnterEvent;
class QDropEvent;
class QSettings;
class QTimer;
class QToolBar;

namespace riradevir {

class CLogView;
class CSignalView;
class TIOWrapper;
class TRegistersSet;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the frame and restores the stored layout and options from the settings file in
  // the current directory. Throws std::runtime_error when the frame cannot be built.
  // The frame and its panes work the board through `wrapper` and `registers`, which must
  // outlive the frame.
  CMainFrame(TIOWrapper& wrapper, TRegistersSet& registers, QWidget* parent = nullptr);
  ~CMainFrame() override;

  QAction* Action(int id) const;
  QToolBar* MainToolBar() const { return mainToolBar_; }
  // The status bar's progress of a full register update.
  QProgressBar* ReadProgressBar() const { return readProgress_; }
  QDockWidget* Dock(int paneId) const;

  CRegistersPropertyGrid& RegistersGrid() { return registersGrid_; }
  CModesPane& Channel1Pane() { return channel1_; }
  CModesPane& Channel2Pane() { return channel2_; }
  COptionsPane& OptionsPane() { return options_; }
  CRegisterFieldsPane& RegisterFieldsPane() { return fields_; }
  // The bit picture under the registers grid (0) and under the fields pane (1).
  CRegisterBitsView& RegisterBits(int pane) { return *registerBits_[pane]; }
  CSignalView* SignalView() const { return signalView_; }
  CLogView* LogView() const { return logView_; }

  const QString& StartDirectory() const { return startDirectory_; }
  const QString& ConfigComment() const { return comment_; }
  void SetConfigComment(const QString& comment) { comment_ = comment; }

  const TCommandBarState& CommandBarState() const { return commandBarState_; }
  void ApplyCommandBarState(const TCommandBarState& state);

  // Re-evaluates the enable and check rules of every command.
  void UpdateCommands();

  // Locks or unlocks the five panes in the frame's fixed order.
  void LockAllPanes(bool lock);

  // The command flows, also reached through the actions.
  void OnConnect();
  void OnDisconnect();
  // Asks whether the board has left the bus (nothing is sent to it); when it has, does what
  // OnDisconnect does without a word to the board and tells the user once. A timer asks a
  // few times a second, and a board call that finds the board gone asks at once.
  void CheckBoardPresent();
  void OnFirmwareUpdate();
  void OnDemoMode();
  void OnForwardToRegisters(int id);
  void OnForwardToFields(int id);
  void OnSaveConfig();
  void OnLoadConfig();
  // Asks what to start and where to save, then writes the register writes that bring a freshly
  // powered board to the window's options and the chosen mode; needs no board.
  void OnExportSequence();
  // Loads a configuration file into the options and channel panes (while disconnected);
  // reports its own failure and returns whether the file was loaded.
  bool LoadConfigFile(const QString& path);
  // The files saved or loaded lately, newest first; kept in the settings file.
  const QStringList& RecentConfigFiles() const { return recentFiles_; }
  void OnViewComment();
  void OnCustomize();
  // Puts the panes back where the first run shows them: sides, tab group, sizes.
  void OnResetLayout();
  void OnAbout();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowBitsOf(const std::optional<TBitsTarget>& target);
  void ShowStoredRegisterValues();
  void CreateCommands();
  void CreateMenus();
  void CreateMainToolBar();
  void CreateDocks();
  // The signal and event-log views, tabs of the right-hand group.
  void CreateViewDocks();
  // "Вид" -> "Панели": every dock by its title; choosing one brings it to the front.
  void CreateDockMenu();
  // "Вид" -> "Язык": Russian or English, kept in the settings file for the next start.
  void CreateLanguageMenu(QMenu& viewMenu);
  // Shows the dock (its tab in front, a floating one raised) and gives it the focus.
  void BringDockForward(QDockWidget* dock);
  void CreatePanes();
  void CreateReadProgress();
  void CreateRecentMenu();
  void FillRecentMenu();
  void RememberConfigFile(const QString& path);
  void StoreRecentFiles(QSettings& settings) const;
  TConfiguration CurrentConfiguration() const;
  // The options and both channels as the panes hold them, without a start.
  TSequenceSource CurrentSequenceSource() const;
  void ShowReadProgress(CRegistersPropertyGrid::TWork work, int done, int total, bool finished);
  // The panes' sides and tab group of the first run; sizes come from SizeInitialDocks.
  void ArrangeInitialDocks();
  void SizeInitialDocks();
  // Where the window goes when no geometry is stored.
  void PlaceFirstRun();
  void RestoreLayout(QSettings& settings);
  // False when the settings file could not be written.
  bool SaveState();
  void Dispatch(int id);
  // Locks the panes and closes the link, reporting a failure to close it.
  void DisconnectQuietly();

  TIOWrapper& wrapper_;
  TRegistersSet& registers_;
  CRegistersPropertyGrid registersGrid_{registers_};
  CModesPane channel1_{0, wrapper_};
  CModesPane channel2_{1, wrapper_};
  COptionsPane options_{wrapper_};
  CRegisterFieldsPane fields_{registers_};
  CRegisterBitsView* registerBits_[2] = {nullptr, nullptr};  // owned by the panes
  CSignalView* signalView_ = nullptr;
  CLogView* logView_ = nullptr;
  QString startDirectory_;
  QString comment_ = kNoCommentText;
  // What the last export started, offered again.
  std::optional<TSequenceStart> exportStart_;

  std::map<int, QAction*> actions_;
  std::map<int, QDockWidget*> docks_;
  QToolBar* mainToolBar_ = nullptr;
  QProgressBar* readProgress_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QStringList recentFiles_;
  std::chrono::steady_clock::time_point readStarted_;
  std::chrono::steady_clock::time_point readPainted_;
  TCommandBarState commandBarState_;
  QByteArray storedDockState_;  // the layout read at start, applied again once shown
  bool shownOnce_ = false;
  QTimer* presenceTimer_ = nullptr;
};

}  // namespace riradevir
