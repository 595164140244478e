// The frame's command flows: connect, disconnect, firmware update, demonstration mode and
// the small dialogs.

#include <QDialog>
#include <exception>
#include <string_view>

#include "gui/dialogs/about_dlg.h"
#include "gui/dialogs/cicero_dlg.h"
#include "gui/dialogs/customize_dlg.h"
#include "gui/dialogs/device_select_dlg.h"
#include "gui/dialogs/firmware_load_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/support/message_box.h"
#include "gui/support/modal_runner.h"
#include "gui/support/show_error.h"
#include "gui/support/wait_cursor.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"

namespace riradevir {

void CMainFrame::DisconnectQuietly() {
  try {
    GetIOWrapper()->Disconnect();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

void CMainFrame::OnConnect() {
  CDeviceSelectDlg dialog(kNormalMode, this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  CWaitCursor wait;
  const auto wrapper = GetIOWrapper();
  try {
    wrapper->Connect(static_cast<int>(dialog.SelectedDeviceNumber()), kNormalMode);
  } catch (const std::exception& e) {
    ShowError(e.what());
    if (std::string_view(e.what()) == kClockErrorMessage) {
      DisconnectQuietly();
      return;
    }
    // Any other failure still unlocks the panes; their reload then reports what is wrong.
  }
  try {
    LockAllPanes(false);
    registersGrid_.ReloadAfterConnect();
    fields_.RefreshFields();
    options_.ReloadAfterConnect();
  } catch (const std::exception& e) {
    ShowError(e.what());
    DisconnectQuietly();
  }
}

void CMainFrame::OnDisconnect() {
  try {
    channel1_.OnStopMessage();
    channel2_.OnStopMessage();
    LockAllPanes(true);
    GetIOWrapper()->Disconnect();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

void CMainFrame::OnFirmwareUpdate() {
  CDeviceSelectDlg dialog(kBootloaderMode, this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  {
    CWaitCursor wait;
    try {
      GetIOWrapper()->Connect(static_cast<int>(dialog.SelectedDeviceNumber()), kBootloaderMode);
    } catch (const std::exception& e) {
      ShowError(e.what());
      DisconnectQuietly();
    }
  }
  // The update dialog reports its own failures; it opens even after a failed connect.
  CFirmwareLoadDlg update(this);
  if (RunModal(update) == QDialog::Accepted)
    ShowMessage({this, QMessageBox::Information, windowTitle(), "Микропрограмма успешна обновлена!",
                 QMessageBox::Ok});
}

void CMainFrame::OnDemoMode() {
  // The mode never changes under an open connection.
  if (GetIOWrapper()->IsConnected()) return;
  SetEmulationMode(!EmulationMode());
}

void CMainFrame::OnForwardToRegisters(int id) {
  registersGrid_.OnCommand(id);
}

void CMainFrame::OnForwardToFields(int id) {
  fields_.OnCommand(id);
}

void CMainFrame::OnSaveConfig() {}

void CMainFrame::OnLoadConfig() {}

void CMainFrame::OnViewComment() {
  CCiceroDlg dialog(comment_, this);
  RunModal(dialog);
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
