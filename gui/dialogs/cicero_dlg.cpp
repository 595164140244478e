/*
 * Shows a given text in an editable plain-text box with one default Close button that accepts the
 * dialog; the box is reachable through TextBox(), and nothing here reads its contents back.
 */
#include "gui/dialogs/cicero_dlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/support/translation.h"

namespace riradevir {

CCiceroDlg::CCiceroDlg(const QString& text, QWidget* parent)
    : QDialog(parent), box_(new QPlainTextEdit(text, this)) {
  setWindowTitle(Tr("ui", "Комментарий"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box_);
  auto* close = new QPushButton(Tr("ui", "Закрыть"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(360, 220);
}

}  // namespace riradevir
