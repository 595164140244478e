/*
 * Shows errors in a critical box, owned by a widget kept in a guarded pointer, with the text
 * translated first. An error that says the board was unplugged goes instead to a handler when one
 * is set. The owner and the handler are function-local statics, replaced through their setters.
 */
#include "gui/support/show_error.h"

#include <QPointer>
#include <QWidget>
#include <utility>

#include "gui/support/message_box.h"
#include "gui/support/qt_text.h"
#include "gui/support/translation.h"
#include "logic/errors.h"

namespace riradevir {

namespace {

QPointer<QWidget>& Owner() {
  static QPointer<QWidget> owner;
  return owner;
}

std::function<void()>& UnpluggedHandler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

QString ErrorBoxText(const std::exception& error) {
  // A message error carries its parts, so each one is translated with its places filled; other
  // errors go through the plain text translation.
  if (const auto* message = dynamic_cast<const TMessageError*>(&error))
    return TrMessage(message->Message());
  return TrText(UserErrorText(error));
}

void ShowError(const std::exception& error) {
  if (dynamic_cast<const TBoardUnpluggedError*>(&error) != nullptr && UnpluggedHandler()) {
    // A copy: the handler may replace itself.
    const auto handler = UnpluggedHandler();
    handler();
    return;
  }
  // The guarded pointer gives a null owner once the owning window is gone.
  ShowMessage(
      {Owner(), QMessageBox::Critical, Tr("ui", "Ошибка"), ErrorBoxText(error), QMessageBox::Ok});
}

void ShowError(const std::string& message) {
  ShowMessage(
      {Owner(), QMessageBox::Critical, Tr("ui", "Ошибка"), TrText(message), QMessageBox::Ok});
}

void ShowError(const QString& message) {
  ShowError(message.toStdString());
}

void ShowError(const char* message) {
  ShowError(std::string(message));
}

std::function<void()> SetBoardUnpluggedHandler(std::function<void()> handler) {
  return std::exchange(UnpluggedHandler(), std::move(handler));
}

void SetErrorBoxOwner(QWidget* owner) {
  Owner() = owner;
}

QWidget* ErrorBoxOwner() {
  return Owner();
}

}  // namespace riradevir
