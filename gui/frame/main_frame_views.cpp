// The frame's two views beside the panes: the signal of the channel pane in front and the
// event log.
#include <QActionGroup>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/frame/signal_sources.h"
#include "gui/support/language.h"
#include "gui/support/settings_file.h"
#include "gui/support/translation.h"
#include "gui/views/log_view.h"
#include "gui/views/signal_view.h"

namespace riradevir {

void CMainFrame::CreateViewDocks() {
  signalView_ = MakeSignalView(wrapper_, {&channel1_, &channel2_});
  logView_ = new CLogView;
  auto makeDock = [this](int id, const QString& title, QWidget* view) {
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(QString::number(id));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setWidget(view);
    docks_[id] = dock;
    return dock;
  };
  QDockWidget* signal = makeDock(pane::kSignalView, Tr("ui", "Сигнал"), signalView_);
  QDockWidget* log = makeDock(pane::kLogView, Tr("ui", "Журнал"), logView_);
  // Tabs of the group on the right, behind "Настройки".
  for (QDockWidget* dock : {signal, log}) tabifyDockWidget(docks_[pane::kOptions], dock);
  docks_[pane::kOptions]->raise();
}

void CMainFrame::CreateDockMenu() {
  QAction* reset = Action(cmd::kResetLayout);
  QMenu* viewMenu = nullptr;
  for (QMenu* menu : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
    if (menu->actions().contains(reset)) viewMenu = menu;
  if (!viewMenu) return;
  auto* docksMenu = new QMenu(Tr("ui", "Панели"), viewMenu);
  docksMenu->setObjectName("docksMenu");
  // The channels on the left, then the tabs on the right in their order.
  for (const int id : {pane::kChannel1, pane::kChannel2, pane::kOptions, pane::kRegisters,
                       pane::kRegisterFields, pane::kSignalView, pane::kLogView}) {
    QDockWidget* dock = Dock(id);
    if (!dock) continue;
    QAction* show = docksMenu->addAction(dock->windowTitle());
    connect(show, &QAction::triggered, this, [this, dock] { BringDockForward(dock); });
  }
  viewMenu->insertMenu(reset, docksMenu);
  CreateLanguageMenu(*viewMenu);
}

void CMainFrame::CreateLanguageMenu(QMenu& viewMenu) {
  auto* languageMenu = new QMenu(Tr("ui", "Язык"), &viewMenu);
  languageMenu->setObjectName("languageMenu");
  // Every text is made once, in the language of the start: a change waits for the restart.
  QAction* note = languageMenu->addAction(Tr("ui", "Действует после перезапуска программы"));
  note->setEnabled(false);
  languageMenu->addSeparator();
  const auto settings = OpenSettingsFile(startDirectory_);
  const TLanguage chosen = StoredLanguage(*settings).value_or(InstalledLanguage());
  auto* group = new QActionGroup(languageMenu);
  // Each language by its own name, so that it is found whichever language is shown.
  for (const auto& [language, name] :
       {std::pair{TLanguage::kRussian, "Русский"}, std::pair{TLanguage::kEnglish, "English"}}) {
    QAction* action = languageMenu->addAction(QString::fromUtf8(name));
    action->setCheckable(true);
    action->setChecked(language == chosen);
    action->setData(QString::fromLatin1(LanguageCode(language).data()));
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, language = language] {
      const auto file = OpenSettingsFile(startDirectory_);
      StoreLanguage(*file, language);
      file->sync();
    });
  }
  viewMenu.addMenu(languageMenu);
}

void CMainFrame::BringDockForward(QDockWidget* dock) {
  dock->show();
  dock->raise();
  if (dock->isFloating()) dock->activateWindow();
  if (QWidget* content = dock->widget()) content->setFocus(Qt::OtherFocusReason);
}

}  // namespace riradevir
