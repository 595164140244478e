#pragma once
// The modes pane of one channel: a mode chosen in the toolbar's combo box, its parameters
// in a grid, and the start and stop commands.

#include <QWidget>

class QAction;
class QComboBox;
class QToolBar;

namespace riradevir {

class CPropertyGrid;
class TIOWrapper;

class CModesPane : public QWidget {
  Q_OBJECT

 public:
  CModesPane(int channel, TIOWrapper& wrapper);

  // Builds the toolbars and the grid as children of `parent`; call once.
  void Create(QWidget* parent);

  // Rows of the grid read-only (or editable); grid, mode combo box and toolbars disabled
  // (enabled).
  void LockPane(bool lock);

  // The frame's request before it disconnects: stop whatever the pane runs.
  void OnStopMessage();

  int Channel() const { return channel_; }
  QComboBox* ModeCombo() const { return modeCombo_; }
  QToolBar* MainToolBar() const { return mainToolBar_; }
  CPropertyGrid* Grid() const { return grid_; }

 private:
  void Stop();
  void SetIdleButtons();

  int channel_;
  TIOWrapper& wrapper_;
  QToolBar* mainToolBar_ = nullptr;
  QComboBox* modeCombo_ = nullptr;
  QAction* startAction_ = nullptr;
  QAction* stopAction_ = nullptr;
  CPropertyGrid* grid_ = nullptr;
};

}  // namespace riradevir
