#include "gui/support/show_error.h"

#include <QPointer>
#include <QWidget>

#include "gui/support/message_box.h"
#include "logic/io_wrapper.h"

namespace riradevir {

namespace {

QPointer<QWidget>& Owner() {
  static QPointer<QWidget> owner;
  return owner;
}

}  // namespace

QString ErrorBoxText(const std::string& message) {
  if (message == "Invalid handle") return "Отладочная плата не подключена.";
  if (message == kClockErrorMessage) return "Не удалось обнаружить источник тактового сигнала.";
  return QString::fromStdString(message);
}

void ShowError(const std::string& message) {
  ShowMessage({Owner(), QMessageBox::Critical, "Ошибка", ErrorBoxText(message), QMessageBox::Ok});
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
