#include "gui/support/show_error.h"

#include <QPointer>
#include <QWidget>

#include "gui/support/message_box.h"
#include "gui/support/gui_texts.h"
#include "logic/errors.h"

namespace riradevir {

namespace {

QPointer<QWidget>& Owner() {
  static QPointer<QWidget> owner;
  return owner;
}

}  // namespace

QString ErrorBoxText(const std::exception& error) {
  if (IsInvalidHandle(error)) return kNotConnectedBoxText;
  if (dynamic_cast<const TClockMissingError*>(&error) != nullptr) return kClockMissingBoxText;
  return QString::fromStdString(error.what());
}

void ShowError(const std::exception& error) {
  ShowMessage({Owner(), QMessageBox::Critical, "Ошибка", ErrorBoxText(error), QMessageBox::Ok});
}

void ShowError(const std::string& message) {
  ShowMessage({Owner(), QMessageBox::Critical, "Ошибка", QString::fromStdString(message),
               QMessageBox::Ok});
}

void ShowError(const QString& message) {
  ShowError(message.toStdString());
}

void ShowError(const char* message) {
  ShowError(std::string(message));
}

void SetErrorBoxOwner(QWidget* owner) {
  Owner() = owner;
}

QWidget* ErrorBoxOwner() {
  return Owner();
}

}  // namespace riradevir
