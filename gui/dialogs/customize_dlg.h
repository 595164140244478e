#pragma once
// The customisation dialog: which commands the main toolbar shows, the keys of every
// command, and the toolbar options (icon size, text under icons, tooltips).

#include <QDialog>
#include <map>

#include "gui/commands/command_bar_state.h"

class QCheckBox;
class QKeySequenceEdit;
class QListWidget;

namespace riradevir {

class CCustomizeDlg : public QDialog {
  Q_OBJECT

 public:
  CCustomizeDlg(const TCommandBarState& state, QWidget* parent = nullptr);

  // The state as edited (the toolbar's own visibility is kept as given).
  TCommandBarState Result() const;

  QListWidget* ButtonList() const { return buttons_; }
  QKeySequenceEdit* KeyEdit(int id) const;
  QCheckBox* LargeIconsBox() const { return largeIcons_; }
  QCheckBox* TextUnderIconsBox() const { return textUnderIcons_; }
  QCheckBox* ToolTipsBox() const { return toolTips_; }
  QCheckBox* ShortcutsInToolTipsBox() const { return shortcutsInToolTips_; }

 private:
  TCommandBarState initial_;
  QListWidget* buttons_ = nullptr;
  std::map<int, QKeySequenceEdit*> keyEdits_;
  QCheckBox* largeIcons_ = nullptr;
  QCheckBox* textUnderIcons_ = nullptr;
  QCheckBox* toolTips_ = nullptr;
  QCheckBox* shortcutsInToolTips_ = nullptr;
};

}  // namespace riradevir
