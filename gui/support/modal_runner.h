#pragma once
// Every modal dialog of the frame runs through one runner, so that tests can drive a dialog
// and close it instead of blocking in its event loop.

#include <functional>

class QDialog;

namespace riradevir {

using TModalRunner = std::function<int(QDialog& dialog)>;

// Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
int RunModal(QDialog& dialog);

// Replaces the runner; an empty function restores QDialog::exec. Returns the one in place.
TModalRunner SetModalRunner(TModalRunner runner);

}  // namespace riradevir
