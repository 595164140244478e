/*
 * Routes every file question through a replaceable presenter kept in a function-local static. When
 * no presenter is set, a real modal QFileDialog is built from the request and run. AskFileName and
 * SetFileDialogPresenter share that one slot, so a test can install its answerer and later put
 * back the previous one, which the setter returns.
 */
#include "gui/support/file_dialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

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
  if (request.suffixFollowsFilter) {
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                       // Captures the text after "(*." up to a space or closing bracket: the
                       // filter "Images (*.png *.jpg)" gives "png", so picking that filter makes
                       // "png" the suffix added to a bare name.
                       static const QRegularExpression firstPattern(R"(\(\*\.([^ )]+))");
                       const QRegularExpressionMatch match = firstPattern.match(filter);
                       if (match.hasMatch()) dialog.setDefaultSuffix(match.captured(1));
                     });
  }
  // A cancelled dialog, or an accepted one with no file, gives an empty text.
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
