#pragma once
// Every message box of the program goes through one presenter, so that tests can answer
// them instead of blocking on a modal box.

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace riradevir {

struct TMessage {
  QWidget* owner = nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

using TMessagePresenter = std::function<QMessageBox::StandardButton(const TMessage&)>;

// Shows the box (modal) and returns the button that closed it.
QMessageBox::StandardButton ShowMessage(const TMessage& message);

// Replaces the presenter; an empty function restores the real message box. Returns the
// presenter that was in place.
TMessagePresenter SetMessagePresenter(TMessagePresenter presenter);

}  // namespace riradevir
