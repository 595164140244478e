/*
 * Builds a fixed about box: the application icon at 32 by 32 pixels beside a translated text
 * block, with a default OK button below on the right that closes the dialog as accepted.
 */
#include "gui/dialogs/about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/commands/command_icons.h"
#include "gui/support/translation.h"

namespace riradevir {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("ui", "О программе riradevir"));
  auto* icon = new QLabel(this);
  icon->setPixmap(ApplicationIcon().pixmap(32, 32));
  auto* text = new QLabel(Tr("ui",
                             "riradevir, версия 0.1.0\n"
                             "Управление отладочной платой двухканального синтезатора\n"
                             "Авторы: команда разработчиков riradevir"),
                          this);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  // Stretch factor 1 gives the text all spare width, while the icon keeps its size and stays at
  // the top.
  top->addWidget(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

}  // namespace riradevir
