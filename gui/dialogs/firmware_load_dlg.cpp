#include "gui/dialogs/firmware_load_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/support/show_error.h"
#include "logic/io_wrapper.h"

namespace riradevir {

CFirmwareLoadDlg::CFirmwareLoadDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Загрузка микропрограммы");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Обновление микропрограммы пока недоступно.", this));
  auto* cancel = new QPushButton("Отмена", this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(cancel, 0, Qt::AlignRight);
}

void CFirmwareLoadDlg::reject() {
  try {
    GetIOWrapper()->Disconnect();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  QDialog::reject();
}

}  // namespace riradevir
