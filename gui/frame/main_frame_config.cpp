// The frame's configuration files: save, load (from the menu, the command line, a dropped
// file or the list of recent files) and the comment viewer.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include "gui/commands/command_ids.h"
#include "gui/dialogs/cicero_dlg.h"
#include "gui/dialogs/comment_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/support/file_dialogs.h"
#include "gui/support/message_box.h"
#include "gui/support/modal_runner.h"
#include "gui/support/qt_text.h"
#include "gui/support/run_guarded.h"
#include "gui/support/settings_file.h"
#include "gui/support/translation.h"
#include "gui/support/wait_cursor.h"
#include "logic/config_file.h"
#include "logic/errors.h"
#include "logic/io_wrapper.h"

namespace riradevir {

namespace {

// The filter is shared by the save and load dialogs, and both ask for the "ebs" suffix.
const QString kConfigFilter = "Evaluation Board Save files (*.ebs)";
const QString kRecentKey = "RecentConfigurations";
// The limit applies both when the list is read from the settings file and each time a file is
// remembered.
constexpr int kRecentCount = 5;
const char* const kNoLinkLoadText = QT_TRANSLATE_NOOP(
    "ui",
    "Загрузка конфигурации невозможна, так как отсутствует подключение к отладочной плате. "
    "Установите подключение и повторите попытку. Если эта ошибка возникает вновь, обратитесь к "
    "вашему системному администратору.");

}  // namespace

// The channels are listed in order, channel 0 first.
TConfiguration CMainFrame::CurrentConfiguration() const {
  TConfiguration config;
  config.comment = comment_.toStdString();
  config.options = options_.Settings();
  config.channels = {channel1_.Configuration(), channel2_.Configuration()};
  return config;
}

// The path is asked for first, then the comment, and cancelling either leaves everything as it
// was. The file goes into the recent list only when RunGuarded reports that saving threw nothing.
void CMainFrame::OnSaveConfig() {
  const QString path =
      AskFileName({this, true, Tr("ui", "Сохранить конфигурацию"), kConfigFilter, "ebs"});
  if (path.isEmpty()) return;
  CCommentDialog dialog(this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  comment_ = dialog.Comment();
  if (RunGuarded(this, [&] { SaveConfigurationFile(path.toStdString(), CurrentConfiguration()); }))
    RememberConfigFile(path);
}

void CMainFrame::OnLoadConfig() {
  // This returns without a message while connected. The command's enable rule is expected to keep
  // the command from being reached then.
  if (wrapper_.IsConnected()) return;
  const QString path =
      AskFileName({this, false, Tr("ui", "Загрузить конфигурацию"), kConfigFilter, "ebs"});
  if (!path.isEmpty()) LoadConfigFile(path);
}

// LoadConfigurationFile hands each section it reads to these handlers, which write straight into
// comment_ and the panes.
bool CMainFrame::LoadConfigFile(const QString& path) {
  // Loading gives the board the stored settings; only a disconnected board takes them.
  if (wrapper_.IsConnected()) return false;
  CWaitCursor wait;
  TConfigurationHandlers handlers;
  handlers.comment = [this](const std::string& comment) {
    // An empty stored comment is shown as the translated no-comment text.
    comment_ = comment.empty() ? TrText(kNoCommentText) : ToQString(comment);
  };
  handlers.options = [this](const TBoardSettings& options) {
    options_.ApplyLoadedSettings(options);
  };
  handlers.channel = [this](int channel, const TChannelConfiguration& block) {
    (channel == 0 ? channel1_ : channel2_).ApplyConfiguration(block);
  };
  try {
    LoadConfigurationFile(path.toStdString(), handlers);
  } catch (const std::exception& error) {
    // An invalid handle means a missing link, so the link message is shown in place of the file
    // error and the path is not given.
    if (IsInvalidHandle(error)) {
      ShowMessage({this, QMessageBox::Critical, Tr("ui", "Ошибка"), TrText(kNoLinkLoadText),
                   QMessageBox::Ok});
      return false;
    }
    // The path is added on its own line unless the message already contains it.
    QString text = ErrorBoxText(error);
    // A file of another version is not named: its message says what is wrong with it.
    const bool otherVersion = dynamic_cast<const TConfigVersionError*>(&error) != nullptr;
    if (!text.contains(path) && !otherVersion) text += "\n" + path;
    ShowError(text);
    return false;
  }
  RememberConfigFile(path);
  return true;
}

void CMainFrame::OnViewComment() {
  CCiceroDlg dialog(comment_, this);
  RunModal(dialog);
}

// --- recent files ---

void CMainFrame::CreateRecentMenu() {
  // This takes the bar's first menu as the file menu, so it relies on CreateMenus having run with
  // that menu first in MenuLayout.
  QMenu* fileMenu = menuBar()->actions().constFirst()->menu();
  recentMenu_ = new QMenu(Tr("ui", "Последние конфигурации"), this);
  const QList<QAction*> entries = fileMenu->actions();
  // If the exit action is first or absent (index 0 or -1), before stays null and the submenu is
  // appended at the end.
  const qsizetype exit = entries.indexOf(actions_.at(cmd::kExit));
  // Before the separator that precedes "Выход".
  QAction* before = exit > 0 ? entries[exit - 1] : nullptr;
  fileMenu->insertMenu(before, recentMenu_);
  connect(recentMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillRecentMenu);
  const auto settings = OpenSettingsFile(startDirectory_);
  // A stored list longer than the limit is cut to its first five entries, the newest.
  recentFiles_ = settings->value(kRecentKey).toStringList().mid(0, kRecentCount);
  recentMenu_->setEnabled(!recentFiles_.isEmpty());
}

// The menu is rebuilt at each opening, so every entry is enabled only if the board is disconnected
// at that moment.
void CMainFrame::FillRecentMenu() {
  recentMenu_->clear();
  const bool connected = wrapper_.IsConnected();
  for (const QString& path : recentFiles_) {
    QAction* action = recentMenu_->addAction(QFileInfo(path).fileName());
    action->setToolTip(path);
    action->setStatusTip(path);
    action->setEnabled(!connected);
    connect(action, &QAction::triggered, this, [this, path] { LoadConfigFile(path); });
  }
}

// Paths are made absolute so that one file is kept once. For example, [a,b,c,d,e] with c
// remembered gives [c,a,b,d,e], and a new f gives [f,a,b,c,d], dropping e.
void CMainFrame::RememberConfigFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  recentFiles_.removeAll(absolute);
  recentFiles_.prepend(absolute);
  while (recentFiles_.size() > kRecentCount) recentFiles_.removeLast();
  if (recentMenu_) recentMenu_->setEnabled(true);
}

// SaveState calls this to keep the list for the next start.
void CMainFrame::StoreRecentFiles(QSettings& settings) const {
  settings.setValue(kRecentKey, recentFiles_);
}

// --- dropped files ---

namespace {

// This accepts exactly one local file ending in .ebs, in any letter case. Anything else gives an
// empty string.
QString DroppedConfigFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile() || !url.toLocalFile().endsWith(".ebs", Qt::CaseInsensitive)) return {};
  return url.toLocalFile();
}

}  // namespace

// The drag is refused while connected, so the drop cursor already shows that a load is not
// possible.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!wrapper_.IsConnected() && !DroppedConfigFile(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QString path = DroppedConfigFile(event->mimeData());
  // Both tests are repeated here because the link may have come up between the drag entering and
  // the drop.
  if (path.isEmpty() || wrapper_.IsConnected()) return;
  event->acceptProposedAction();
  LoadConfigFile(path);
}

}  // namespace riradevir
