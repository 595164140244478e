#pragma once
// The guard of every interface handler that reaches the board or a file: an error is shown
// in the error box and the keyboard focus goes back where the user was.

#include <QPointer>
#include <QWidget>
#include <exception>
#include <utility>

#include "gui/support/show_error.h"
#include "logic/errors.h"

namespace riradevir {

// Runs `handler`; on a std::exception shows it with ShowError and gives the focus back to
// `focusAfter` (when it still exists). Returns whether the handler finished.
template <class Handler>
bool RunGuarded(QWidget* focusAfter, Handler&& handler) {
  const QPointer<QWidget> focus(focusAfter);
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::exception& error) {
    ShowError(error);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    return false;
  }
}

// The same, with a text of the caller's own in place of the usual one for an error that says
// the link to the board is not open.
template <class Handler>
bool RunGuarded(QWidget* focusAfter, const QString& notConnectedText, Handler&& handler) {
  const QPointer<QWidget> focus(focusAfter);
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::exception& error) {
    if (IsInvalidHandle(error)) {
      ShowError(notConnectedText);
    } else {
      ShowError(error);
    }
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    return false;
  }
}

}  // namespace riradevir
