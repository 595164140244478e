#include "gui/dialogs/customize_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/commands/command_icons.h"
#include "gui/commands/command_table.h"

namespace riradevir {

namespace {

QString PlainText(const char* text) {
  return QString(text).remove('&');
}

}  // namespace

CCustomizeDlg::CCustomizeDlg(const TCommandBarState& state, QWidget* parent)
    : QDialog(parent), initial_(state) {
  setWindowTitle("Настройка");
  auto* tabs = new QTabWidget(this);

  buttons_ = new QListWidget(tabs);
  for (int id : MainToolBarLayout()) {
    if (id == kMenuSeparator) continue;
    auto* item = new QListWidgetItem(CommandIcon(id), PlainText(FindCommand(id)->text), buttons_);
    item->setData(Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(state.hiddenButtons.count(id) ? Qt::Unchecked : Qt::Checked);
  }
  tabs->addTab(buttons_, "Панель инструментов");

  auto* keysPage = new QWidget;
  auto* keysLayout = new QFormLayout(keysPage);
  for (const auto& info : CommandTable()) {
    auto* edit = new QKeySequenceEdit(keysPage);
    const auto found = state.shortcuts.find(info.id);
    if (found != state.shortcuts.end()) edit->setKeySequence(found->second);
    keysLayout->addRow(PlainText(info.text), edit);
    keyEdits_[info.id] = edit;
  }
  auto* scroll = new QScrollArea(tabs);
  scroll->setWidget(keysPage);
  scroll->setWidgetResizable(true);
  tabs->addTab(scroll, "Клавиатура");

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Cancel)->setText("Отмена");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(box);
  resize(420, 420);
}

TCommandBarState CCustomizeDlg::Result() const {
  TCommandBarState result = initial_;
  result.hiddenButtons.clear();
  for (int row = 0; row < buttons_->count(); ++row) {
    const QListWidgetItem* item = buttons_->item(row);
    if (item->checkState() != Qt::Checked)
      result.hiddenButtons.insert(item->data(Qt::UserRole).toInt());
  }
  for (const auto& [id, edit] : keyEdits_) result.shortcuts[id] = edit->keySequence();
  return result;
}

QKeySequenceEdit* CCustomizeDlg::KeyEdit(int id) const {
  const auto found = keyEdits_.find(id);
  return found == keyEdits_.end() ? nullptr : found->second;
}

}  // namespace riradevir
