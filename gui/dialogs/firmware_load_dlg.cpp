#include "gui/dialogs/firmware_load_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/support/run_guarded.h"
#include "logic/io_wrapper.h"

namespace riradevir {

CFirmwareLoadDlg::CFirmwareLoadDlg(TIOWrapper& wrapper, QWidget* parent)
    : QDialog(parent), wrapper_(wrapper) {
  setWindowTitle("Загрузка микропрограммы");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Обновление микропрограммы пока недоступно.", this));
  auto* cancel = new QPushButton("Отмена", this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(cancel, 0, Qt::AlignRight);
}

void CFirmwareLoadDlg::reject() {
  RunGuarded(this, [&] { wrapper_.Disconnect(); });
  QDialog::reject();
}

}  // namespace riradevir
