#pragma once
// The modes pane of one channel: a mode chosen in the toolbar's combo box, its parameters
// in a grid per mode, and the start and stop commands. The pane's rows are bound into one
// record, TChannelSetup, from which it builds the tasks and its configuration block.

#include <QString>
#include <QWidget>
#include <array>

#include "gui/support/translation.h"
#include "logic/channel_setup.h"
#include "logic/signal_preview.h"

class QAction;
class QComboBox;
class QToolBar;

namespace riradevir {

class CPropertyGrid;
class CPropertyGridItem;
class CPropertyGridItemEnum;
class TArchiveReader;
class TArchiveWriter;
class TIOWrapper;

// What the pane shows when a start or stop finds the board not connected.
inline constexpr char kModeWithoutBoardText[] = QT_TRANSLATE_NOOP(
    "ui",
    "Заданный вами режим работы будет работать еще лучше, если отладочная плата будет "
    "подключена. Подключите, пожалуйста, отладочную плату и повторите попытку.");

class CModesPane : public QWidget {
  Q_OBJECT

 public:
  // In the order of the combo box.
  // The logic's modes, in the order of the combo box.
  using TMode = TSignalMode;

  CModesPane(int channel, TIOWrapper& wrapper);
  ~CModesPane() override;

  // Builds the toolbars and the harmonic page as children of `parent`; call once.
  void Create(QWidget* parent);

  // Rows of the grids read-only (or editable); grids, mode combo box and toolbars disabled
  // (enabled). A running mode keeps the combo box disabled.
  void LockPane(bool lock);

  // The frame's request before it disconnects: stop whatever the pane runs.
  void OnStopMessage();
  // The board has gone: whatever ran is marked stopped without a word to the board.
  void MarkStopped();

  // The commands of the toolbars: start and stop the current mode, add a profile row for
  // profile 0 to the modulation page and delete the selected one. False for another id.
  bool OnCommand(int id);

  // The configuration block: made from the record, and taken into it (the pages then show
  // it). A block naming a profile beyond 0..63 changes nothing and throws.
  TChannelConfiguration Configuration() const;
  void ApplyConfiguration(const TChannelConfiguration& block);
  void Store(TArchiveWriter& out) const;
  void Load(TArchiveReader& in);

  int Channel() const { return channel_; }
  TMode CurrentMode() const { return mode_; }
  // A modulation or chirp started and not stopped.
  bool IsRunning() const { return modulationRunning_ || lfmRunning_; }
  const TChannelSetup& Setup() const { return setup_; }

  QComboBox* ModeCombo() const { return modeCombo_; }
  QToolBar* MainToolBar() const { return mainToolBar_; }
  QToolBar* ProfileToolBar() const { return profileToolBar_; }
  QAction* Action(int id) const;
  // The grid of the current mode, or of `mode`. The modulation and chirp pages are built from
  // the record when first asked for (shown, edited, loaded into), not with the pane.
  CPropertyGrid* Grid() { return GridOf(mode_); }
  CPropertyGrid* GridOf(TMode mode);

 signals:
  // What the channel would put out may differ now: a row changed, a profile row came or
  // went, a configuration was taken over, or another mode was chosen.
  void setupChanged();

 private:
  CPropertyGrid* CreateGrid();
  // The page's grid if it is built, else nullptr.
  CPropertyGrid* BuiltGrid(TMode mode) const { return grids_[static_cast<std::size_t>(mode)]; }
  void BuildModulationPage();
  void BuildLfmPage();
  void FillHarmonicPage();
  void FillLfmPage();
  // The value rows of profile `number` under `parent`: frequency, phase, amplitude and, on the
  // modulation page, duration.
  void AddProfileValueRows(CPropertyGridItem* parent, int number, bool withDuration);
  // Binds the value rows under `parent` to profile `number` and shows its values.
  void RebindProfileValueRows(CPropertyGridItem* parent, int number);
  // Appends the row of modulation row `index` of the record.
  void AddModulationRow(std::size_t index);
  // The profile rows bound to the record's row list, after it grew or shrank.
  void BindModulationRows();

  // Commits an open editor of any page before a toolbar command reads the record.
  void CommitOpenEditors();
  void SwitchMode(TMode mode);
  void Start();
  void Stop();
  void AddProfile();
  void RemoveSelectedProfile();
  void SetButtons(bool running);
  void UpdateRemoveButton();
  // The correction bounds are read-only while the correction is off; on, its row is expanded.
  void ApplyCorrectionRule();

  int OnHarmonicNotify(int code, CPropertyGridItem* item);
  int OnModulationNotify(int code, CPropertyGridItem* item);
  int OnLfmNotify(int code, CPropertyGridItem* item);

  int channel_;
  TIOWrapper& wrapper_;
  TChannelSetup setup_;
  TMode mode_ = TMode::kHarmonic;
  bool modulationRunning_ = false;
  bool lfmRunning_ = false;
  bool locked_ = false;
  // Set when a row refused what was typed into it: a command that committed the editor first
  // then does not run on the value the row kept.
  bool editRefused_ = false;

  QToolBar* mainToolBar_ = nullptr;
  QToolBar* profileToolBar_ = nullptr;
  QComboBox* modeCombo_ = nullptr;
  QAction* startAction_ = nullptr;
  QAction* stopAction_ = nullptr;
  QAction* addAction_ = nullptr;
  QAction* removeAction_ = nullptr;
  std::array<CPropertyGrid*, 3> grids_{};
  CPropertyGridItemEnum* harmonicProfileRow_ = nullptr;
  CPropertyGridItem* modulationCategory_ = nullptr;
  CPropertyGridItem* correctionRow_ = nullptr;
};

}  // namespace riradevir
