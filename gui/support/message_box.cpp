/*
 * Shows each message box through a presenter kept in a function-local static, or through a real
 * modal QMessageBox when none is set. The setter swaps the presenter and returns the old one.
 */
#include "gui/support/message_box.h"

namespace riradevir {

namespace {

QMessageBox::StandardButton ShowRealBox(const TMessage& message) {
  QMessageBox box(message.icon, message.caption, message.text, message.buttons, message.owner);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

TMessagePresenter& Presenter() {
  static TMessagePresenter presenter;
  return presenter;
}

}  // namespace

QMessageBox::StandardButton ShowMessage(const TMessage& message) {
  const auto& presenter = Presenter();
  return presenter ? presenter(message) : ShowRealBox(message);
}

TMessagePresenter SetMessagePresenter(TMessagePresenter presenter) {
  auto previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}

}  // namespace riradevir
