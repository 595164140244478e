/*
 * Runs modal dialogs through a swappable runner kept in a function-local static, or through
 * QDialog::exec when the runner is empty.
 */
#include "gui/support/modal_runner.h"

#include <QDialog>

namespace riradevir {

namespace {

TModalRunner& Runner() {
  static TModalRunner runner;
  return runner;
}

}  // namespace

int RunModal(QDialog& dialog) {
  const auto& runner = Runner();
  return runner ? runner(dialog) : dialog.exec();
}

TModalRunner SetModalRunner(TModalRunner runner) {
  auto previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

}  // namespace riradevir
