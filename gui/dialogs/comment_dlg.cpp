/*
 * Collects one line of text for a save. The typed text is copied into comment_ only when OK
 * accepts, so Comment() stays empty after Cancel or after closing the window.
 */
#include "gui/dialogs/comment_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/support/translation.h"

namespace riradevir {

CCommentDialog::CCommentDialog(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this)) {
  setWindowTitle(Tr("ui", "Комментарий"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Tr("ui", "Комментарий к сохранению:"), this));
  layout->addWidget(edit_);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton(Tr("ui", "Отмена"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CCommentDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  setMinimumWidth(360);
  edit_->setFocus();
}

// Copies the text before closing so that Comment() still answers after exec() returns; Cancel goes
// to reject() and never reaches here.
void CCommentDialog::accept() {
  comment_ = edit_->text();
  QDialog::accept();
}

}  // namespace riradevir
