#pragma once
// The shared error box of every command and notification handler.

#include <QString>
#include <string>

class QWidget;

namespace riradevir {

// The text the box shows for an exception message: the two board messages the user cannot
// act on are replaced by friendlier ones, every other message is shown as it is.
QString ErrorBoxText(const std::string& message);

// A modal box owned by the main window, caption "Ошибка", error icon.
void ShowError(const std::string& message);
void ShowError(const QString& message);
void ShowError(const char* message);

// The window that owns the error boxes (the main frame while it exists).
void SetErrorBoxOwner(QWidget* owner);
QWidget* ErrorBoxOwner();

}  // namespace riradevir
