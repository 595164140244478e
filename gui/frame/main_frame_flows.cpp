// The frame's command flows: connect, disconnect, firmware update, demonstration mode and
// the small dialogs.

#include <QDialog>
#include <QStatusBar>

#include "gui/dialogs/about_dlg.h"
#include "gui/dialogs/cicero_dlg.h"
#include "gui/dialogs/customize_dlg.h"
#include "gui/dialogs/device_select_dlg.h"
#include "gui/dialogs/firmware_load_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/support/message_box.h"
#include "gui/support/modal_runner.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "gui/support/wait_cursor.h"
#include "logic/emulation_mode.h"
#include "logic/errors.h"
#include "logic/io_wrapper.h"

namespace riradevir {

void CMainFrame::DisconnectQuietly() {
  // Panes stay locked whenever the link is closed: an edit could only fail.
  LockAllPanes(true);
  RunGuarded(this, [&] { wrapper_.Disconnect(); });
}

void CMainFrame::OnConnect() {
  CDeviceSelectDlg dialog(wrapper_, kNormalMode, this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  CWaitCursor wait;
  bool clockMissing = false;
  RunGuarded(this, [&] {
    try {
      wrapper_.Connect(static_cast<int>(dialog.SelectedDeviceNumber()), kNormalMode);
    } catch (const TClockMissingError&) {
      clockMissing = true;
      throw;
    }
  });
  if (clockMissing) {
    DisconnectQuietly();
    return;
  }
  // Any other failure still unlocks the panes; their reload then reports what is wrong.
  const bool reloaded = RunGuarded(this, [&] {
    statusBar()->clearMessage();
    LockAllPanes(false);
    registersGrid_.ReloadAfterConnect();
    fields_.RefreshFields();
    for (CRegisterBitsView* bits : registerBits_) bits->ShowCachedValues();
    options_.ReloadAfterConnect();
  });
  if (!reloaded) DisconnectQuietly();
}

void CMainFrame::OnDisconnect() {
  // A stop that fails is reported, and the link is closed and the panes locked all the same.
  RunGuarded(this, [&] {
    channel1_.OnStopMessage();
    channel2_.OnStopMessage();
  });
  DisconnectQuietly();
}

void CMainFrame::CheckBoardPresent() {
  if (!wrapper_.TakeBoardUnplugged()) return;
  // The link is closed already; the rest is what a disconnection does on screen.
  channel1_.MarkStopped();
  channel2_.MarkStopped();
  DisconnectQuietly();
  // The options as the user left them go out with the next connection, as typed ones do.
  RunGuarded(this, [&] { options_.ApplyLoadedSettings(options_.Settings()); });
  UpdateCommands();
  statusBar()->showMessage(TrText(kBoardUnpluggedMessage));
  ShowMessage(
      {this, QMessageBox::Warning, windowTitle(), TrText(kBoardUnpluggedMessage), QMessageBox::Ok});
}

void CMainFrame::OnFirmwareUpdate() {
  CDeviceSelectDlg dialog(wrapper_, kBootloaderMode, this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  {
    CWaitCursor wait;
    const bool connected = RunGuarded(this, [&] {
      wrapper_.Connect(static_cast<int>(dialog.SelectedDeviceNumber()), kBootloaderMode);
    });
    if (!connected) DisconnectQuietly();
  }
  // The update dialog reports its own failures; it opens even after a failed connect.
  CFirmwareLoadDlg update(wrapper_, this);
  if (RunModal(update) == QDialog::Accepted)
    ShowMessage({this, QMessageBox::Information, windowTitle(),
                 Tr("ui", "Микропрограмма успешна обновлена!"), QMessageBox::Ok});
}

void CMainFrame::OnDemoMode() {
  // The mode never changes under an open connection.
  if (wrapper_.IsConnected()) return;
  SetEmulationMode(!EmulationMode());
}

void CMainFrame::OnForwardToRegisters(int id) {
  registersGrid_.OnCommand(id);
}

void CMainFrame::OnForwardToFields(int id) {
  fields_.OnCommand(id);
}

void CMainFrame::OnCustomize() {
  CCustomizeDlg dialog(commandBarState_, this);
  if (RunModal(dialog) == QDialog::Accepted) ApplyCommandBarState(dialog.Result());
}

void CMainFrame::OnAbout() {
  CAboutDlg dialog(this);
  RunModal(dialog);
}

}  // namespace riradevir
