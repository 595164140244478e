#pragma once
// The base of the grid-based panes: an optional toolbar along the top and an optional
// property grid filling the rest. Derived panes fill both through two hooks that run once,
// the toolbar's when the pane is created, the grid's then or when the pane is first needed.

#include <QWidget>

class QLineEdit;
class QToolBar;

namespace riradevir {

class CPropertyGrid;
class CPropertyGridItem;

class CBasicSinglePane : public QWidget {
  Q_OBJECT

 public:
  // A pane made with `fillWhenShown` fills its grid when it is first shown or first asked
  // for (its grid, a command, the derived pane's own calls), not when it is created: a pane
  // behind another tab then costs the start-up nothing.
  CBasicSinglePane(bool withToolbar, bool withGrid, bool fillWhenShown = false);

  // Builds the toolbar and the grid as children of `parent`; call once.
  void Create(QWidget* parent);

  // Makes every listed row read-only (or editable) and disables (enables) grid and toolbar.
  virtual void LockPane(bool lock);

  // A command forwarded by the frame or pressed on the pane's toolbar; false when the pane
  // does not handle it.
  virtual bool OnCommand(int id);

  bool HasToolBar() const { return withToolbar_; }
  bool HasGrid() const { return withGrid_; }
  QToolBar* ToolBar() const { return toolbar_; }
  // The grid, filled.
  CPropertyGrid* Grid() {
    EnsureFilled();
    return grid_;
  }
  // Whether the grid has been filled; a pane not filled yet shows nothing to update.
  bool IsFilled() const { return filled_; }
  // Puts a widget under the grid (the pane takes it over).
  void AddBelowGrid(QWidget* widget);
  // Puts a widget between the toolbar and the grid (the pane takes it over).
  void AddBelowToolBar(QWidget* widget);
  // The toolbar's filter box, when the pane has one.
  QLineEdit* SearchBox() const { return searchBox_; }

 signals:
  // The grid's selected row changed (never fills the grid).
  void GridSelectionChanged();

 protected:
  // Fills the grid once, with the lock the pane is under.
  void EnsureFilled();
  void showEvent(QShowEvent* event) override;
  // Fills a pane made with `fillWhenShown` once it can be seen.
  void FillWhenSeen();

  virtual void FillGrid() {}
  virtual void FillToolBar() {}
  // The grid's notifications (code 3 after an edit); the result is ignored.
  virtual int OnGridNotify(int code, CPropertyGridItem* item);

  // A toolbar button with the command's icon and caption, routed to OnCommand.
  void AddToolBarCommand(int id, const QString& caption);
  // A filter box at the right of the toolbar ("Поиск"): typing shows only the rows that
  // MatchesSearch finds, Esc clears it, Ctrl+F reaches it while the pane has the focus.
  void AddSearchBox();
  // Case-insensitive: the caption or the description contains `needle`.
  virtual bool MatchesSearch(const CPropertyGridItem& item, const QString& needle) const;

 private:
  bool withToolbar_;
  bool withGrid_;
  bool fillWhenShown_;
  bool filled_ = false;
  bool locked_ = false;
  QToolBar* toolbar_ = nullptr;
  CPropertyGrid* grid_ = nullptr;
  QLineEdit* searchBox_ = nullptr;
};

}  // namespace riradevir
