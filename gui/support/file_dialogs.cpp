#include "gui/support/file_dialogs.h"

#include <QFileDialog>

namespace riradevir {

namespace {

TFileDialogPresenter& Presenter() {
  static TFileDialogPresenter presenter;
  return presenter;
}

QString RunFileDialog(const TFileRequest& request) {
  QFileDialog dialog(request.owner, request.caption, QString(), request.filter);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString AskFileName(const TFileRequest& request) {
  return Presenter() ? Presenter()(request) : RunFileDialog(request);
}

TFileDialogPresenter SetFileDialogPresenter(TFileDialogPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

}  // namespace riradevir
