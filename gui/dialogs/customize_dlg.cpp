/*
 * Builds a three-tab dialog from a TCommandBarState and turns the edited widgets back into one.
 * The constructor fills a checkable list of toolbar buttons, one key-sequence editor per command
 * in the command table, and four look and tooltip checkboxes, each seeded from the given state,
 * which is also kept in initial_. Result() reads the widgets after the dialog ends and lays them
 * over initial_, so any field the dialog has no widget for passes through unchanged.
 */
#include "gui/dialogs/customize_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/commands/command_icons.h"
#include "gui/commands/command_table.h"
#include "gui/support/translation.h"

namespace riradevir {

namespace {

// Drops mnemonic markers from command captions, so for example "&Open" becomes "Open" in the list
// and in the form labels.
QString PlainText(QString text) {
  return text.remove('&');
}

}  // namespace

CCustomizeDlg::CCustomizeDlg(const TCommandBarState& state, QWidget* parent)
    : QDialog(parent), initial_(state) {
  setWindowTitle(Tr("ui", "Настройка"));
  auto* tabs = new QTabWidget(this);

  buttons_ = new QListWidget(tabs);
  for (int id : MainToolBarLayout()) {
    // Separators have no command to show or hide, so they get no row.
    if (id == kMenuSeparator) continue;
    auto* item =
        new QListWidgetItem(CommandIcon(id), PlainText(TrText(FindCommand(id)->text)), buttons_);
    // The command id is stored in UserRole so that Result() can map a row back to its command
    // whatever the caption says.
    item->setData(Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Checked means shown: an id found in hiddenButtons starts unchecked.
    item->setCheckState(state.hiddenButtons.count(id) ? Qt::Unchecked : Qt::Checked);
  }
  tabs->addTab(buttons_, Tr("ui", "Панель инструментов"));

  auto* keysPage = new QWidget;
  auto* keysLayout = new QFormLayout(keysPage);
  for (const auto& info : CommandTable()) {
    auto* edit = new QKeySequenceEdit(keysPage);
    const auto found = state.shortcuts.find(info.id);
    // A command without a stored shortcut starts with an empty editor.
    if (found != state.shortcuts.end()) edit->setKeySequence(found->second);
    keysLayout->addRow(PlainText(TrText(info.text)), edit);
    keyEdits_[info.id] = edit;
  }
  auto* scroll = new QScrollArea(tabs);
  scroll->setWidget(keysPage);
  scroll->setWidgetResizable(true);
  tabs->addTab(scroll, Tr("ui", "Клавиатура"));

  auto* optionsPage = new QWidget(tabs);
  auto* optionsLayout = new QVBoxLayout(optionsPage);
  auto* look = new QGroupBox(Tr("ui", "Панели инструментов"), optionsPage);
  auto* lookLayout = new QVBoxLayout(look);
  const auto addBox = [](QWidget* parent, QVBoxLayout* layout, const QString& text, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
  };
  largeIcons_ = addBox(look, lookLayout, Tr("ui", "Крупные значки"), state.largeIcons);
  textUnderIcons_ =
      addBox(look, lookLayout, Tr("ui", "Подписи под значками"), state.textUnderIcons);
  toolTips_ =
      addBox(look, lookLayout, Tr("ui", "Показывать всплывающие подсказки"), state.showToolTips);
  shortcutsInToolTips_ =
      addBox(look, lookLayout, Tr("ui", "Показывать в подсказках сочетания клавиш"),
             state.shortcutsInToolTips);
  // Keys in tooltips mean nothing without tooltips.
  shortcutsInToolTips_->setEnabled(state.showToolTips);
  connect(toolTips_, &QCheckBox::toggled, shortcutsInToolTips_, &QWidget::setEnabled);
  optionsLayout->addWidget(look);
  optionsLayout->addStretch(1);
  tabs->addTab(optionsPage, Tr("ui", "Параметры"));

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Cancel)->setText(Tr("ui", "Отмена"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(box);
  resize(560, 460);
}

TCommandBarState CCustomizeDlg::Result() const {
  TCommandBarState result = initial_;
  // Hidden buttons are rebuilt from the list rather than merged, so a button the user checks again
  // leaves the set.
  result.hiddenButtons.clear();
  for (int row = 0; row < buttons_->count(); ++row) {
    const QListWidgetItem* item = buttons_->item(row);
    if (item->checkState() != Qt::Checked)
      result.hiddenButtons.insert(item->data(Qt::UserRole).toInt());
  }
  // Every command in the table gets its editor's sequence, including an empty one; ids with no
  // editor keep what initial_ had.
  for (const auto& [id, edit] : keyEdits_) result.shortcuts[id] = edit->keySequence();
  result.largeIcons = largeIcons_->isChecked();
  result.textUnderIcons = textUnderIcons_->isChecked();
  result.showToolTips = toolTips_->isChecked();
  // Read even while disabled, so the stored choice survives switching tooltips off.
  result.shortcutsInToolTips = shortcutsInToolTips_->isChecked();
  return result;
}

QKeySequenceEdit* CCustomizeDlg::KeyEdit(int id) const {
  const auto found = keyEdits_.find(id);
  // Returns nullptr for an id that is not in the command table.
  return found == keyEdits_.end() ? nullptr : found->second;
}

}  // namespace riradevir
