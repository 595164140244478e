#pragma once
// The customisation dialog: which commands the main toolbar shows, and the keys of every
// command.

#include <QDialog>
#include <map>

#include "gui/commands/command_bar_state.h"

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

 private:
  TCommandBarState initial_;
  QListWidget* buttons_ = nullptr;
  std::map<int, QKeySequenceEdit*> keyEdits_;
};

}  // namespace riradevir
