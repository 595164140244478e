/*
 * Drives a firmware update through the board wrapper from a loaded HEX image. OnOpen() reads a
 * file into image_, shows what it describes and enables Update. OnUpdate() locks every button,
 * sets programming_, and lets the wrapper write the image while its progress callback repaints the
 * step text and the bar through ShowStep(). While programming_ is set, reject() and closeEvent()
 * refuse to leave. On success the board is disconnected and the dialog accepts; on failure the
 * error is shown and reject() disconnects.
 */
#include "gui/dialogs/firmware_load_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/support/file_dialogs.h"
#include "gui/support/message_box.h"
#include "gui/support/qt_text.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "gui/support/wait_cursor.h"
#include "logic/FirmwareInterface.h"
#include "logic/errors.h"
#include "logic/firmware_description.h"
#include "logic/io_wrapper.h"

namespace riradevir {

namespace {

// Turns a callback's step into the line above the bar; kSign, and any value outside the listed
// cases, gives the signing text.
QString DescribeStep(TFirmwareStep step, std::uint32_t page) {
  switch (step) {
    case TFirmwareStep::kErase:
      return Tr("ui", "Стирание страницы %1").arg(page);
    case TFirmwareStep::kWrite:
      return Tr("ui", "Запись и проверка страницы %1").arg(page);
    case TFirmwareStep::kSign:
      break;
  }
  return Tr("ui", "Запись подписи");
}

}  // namespace

CFirmwareLoadDlg::CFirmwareLoadDlg(TIOWrapper& wrapper, QWidget* parent)
    : QDialog(parent), wrapper_(wrapper) {
  setWindowTitle(Tr("ui", "Загрузка микропрограммы"));
  auto* info = new QGroupBox(Tr("ui", "Сведения"), this);
  auto* form = new QFormLayout(info);
  code_ = new QLabel(TrText(kUnknownDeviceCodeText), info);
  description_ = new QLabel(TrText(kUnknownDescriptionText), info);
  version_ = new QLabel(TrText(kUnknownVersionText), info);
  form->addRow(Tr("ui", "Код устройства:"), code_);
  form->addRow(Tr("ui", "Описание:"), description_);
  form->addRow(Tr("ui", "Версия:"), version_);

  step_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setTextVisible(true);
  progress_->setFormat(Tr("ui", "%v из %m"));
  step_->hide();
  progress_->hide();

  open_ = new QPushButton(Tr("ui", "Открыть"), this);
  update_ = new QPushButton(Tr("ui", "Обновить"), this);
  cancel_ = new QPushButton(Tr("ui", "Отмена"), this);
  open_->setDefault(true);
  update_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open_);
  buttons->addStretch(1);
  buttons->addWidget(update_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(info);
  layout->addWidget(step_);
  layout->addWidget(progress_);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  connect(open_, &QPushButton::clicked, this, &CFirmwareLoadDlg::OnOpen);
  connect(update_, &QPushButton::clicked, this, &CFirmwareLoadDlg::OnUpdate);
  connect(cancel_, &QPushButton::clicked, this, &CFirmwareLoadDlg::reject);
}

void CFirmwareLoadDlg::OnOpen() {
  RunGuarded(open_, [&] {
    const QString path =
        AskFileName({this, false, Tr("ui", "Открыть"), Tr("ui", "Hex-файлы (*.hex)"), ""});
    if (path.isEmpty()) return;
    // The image changes only when the whole file was read.
    const TFirmwareDescription shown = DescribeFirmware(image_.LoadHexFile(path.toStdString()));
    code_->setText(TrText(shown.deviceCode));
    version_->setText(TrText(shown.version));
    description_->setText(TrText(shown.description));
    // Update stays enabled after later opens; a failed read leaves the labels and the button as
    // they were.
    update_->setEnabled(true);
  });
}

void CFirmwareLoadDlg::ShowStep(const QString& text, int done, int total) {
  step_->setText(text);
  // The range follows each callback, so done 3 of total 10 fills the bar to 30 percent and prints
  // both numbers.
  progress_->setRange(0, total);
  progress_->setValue(done);
  // Paint, but let no click or key reach the dialog while the board is being written.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CFirmwareLoadDlg::OnUpdate() {
  std::exception_ptr failure;
  {
    CWaitCursor wait;
    // Set before the buttons are locked so that reject() and closeEvent() refuse from the first
    // callback on.
    programming_ = true;
    open_->setEnabled(false);
    update_->setEnabled(false);
    cancel_->setEnabled(false);
    step_->show();
    progress_->show();
    // The bar shows 0 of 1 until the wrapper's first callback sets the real range.
    ShowStep(Tr("ui", "Подготовка"), 0, 1);
    try {
      wrapper_.UpdateFirmware(image_, [this](TFirmwareStep step, std::uint32_t page,
                                             std::uint32_t done, std::uint32_t total) {
        ShowStep(DescribeStep(step, page), static_cast<int>(done), static_cast<int>(total));
      });
      // Disconnects here only after a successful write; on failure, reject() below does it
      // instead.
      wrapper_.Disconnect();
    } catch (const std::exception&) {
      failure = std::current_exception();
    }
    // Cleared on both paths so that the final accept() or reject() is not refused.
    programming_ = false;
  }
  // The cursor is back to normal before any box asks for the user's attention.
  if (!failure) {
    accept();
    return;
  }
  bool unplugged = false;
  try {
    // Rethrowing sorts the kept error by type, so only errors other than an unplugged board also
    // get the generic not-updated box.
    std::rethrow_exception(failure);
  } catch (const TBoardUnpluggedError& error) {
    // The one message is that the board has gone; the update plainly did not finish.
    unplugged = true;
    ShowError(error);
  } catch (const std::exception& error) {
    ShowError(error);
  }
  if (!unplugged) {
    ShowMessage({this, QMessageBox::Critical, Tr("ui", "Ошибка"),
                 Tr("ui", "Микропрограмма не обновлена!"), QMessageBox::Ok});
  }
  // programming_ is already false, so this reject() disconnects and closes.
  reject();
}

void CFirmwareLoadDlg::reject() {
  if (programming_) return;
  // The disconnect runs under RunGuarded, the same wrapper the dialog uses for its other board and
  // file calls.
  RunGuarded(this, [&] { wrapper_.Disconnect(); });
  QDialog::reject();
}

void CFirmwareLoadDlg::closeEvent(QCloseEvent* event) {
  // An interrupted update can be repeated, but nobody should do it by accident.
  if (programming_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace riradevir
