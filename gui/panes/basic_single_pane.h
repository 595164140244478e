#pragma once
// The base of the grid-based panes: an optional toolbar along the top and an optional
// property grid filling the rest. Derived panes fill both through two hooks that run once,
// when the pane is created.

#include <QWidget>

class QLineEdit;
class QToolBar;

namespace riradevir {

class CPropertyGrid;
class CPropertyGridItem;

class CBasicSinglePane : public QWidget {
  Q_OBJECT

 public:
  CBasicSinglePane(bool withToolbar, bool withGrid);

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
  CPropertyGrid* Grid() const { return grid_; }
  // The toolbar's filter box, when the pane has one.
  QLineEdit* SearchBox() const { return searchBox_; }

 protected:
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
  QToolBar* toolbar_ = nullptr;
  CPropertyGrid* grid_ = nullptr;
  QLineEdit* searchBox_ = nullptr;
};

}  // namespace riradevir
