#pragma once
// Every file dialog of the program goes through one presenter, so that tests can answer it
// instead of blocking on a modal dialog.

#include <QString>
#include <functional>

class QWidget;

namespace riradevir {

struct TFileRequest {
  QWidget* owner = nullptr;
  bool save = false;  // a save dialog (asks before overwriting), else an open dialog
  QString caption;
  QString filter;         // "Hex-файлы (*.hex)"
  QString defaultSuffix;  // added to a typed name without one ("ebs")
  // The suffix added follows the filter the user picks (its first pattern's), so that the
  // filter chooses what a typed name without one becomes.
  bool suffixFollowsFilter = false;
};

// The chosen path, or an empty text when the user cancelled.
using TFileDialogPresenter = std::function<QString(const TFileRequest&)>;

QString AskFileName(const TFileRequest& request);
// Replaces the presenter; an empty function restores the real dialog. Returns the one in place.
TFileDialogPresenter SetFileDialogPresenter(TFileDialogPresenter presenter);

}  // namespace riradevir
