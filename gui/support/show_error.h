#pragma once
// The shared error box of every command and notification handler.

#include <QString>
#include <exception>
#include <string>

class QWidget;

namespace riradevir {

// The text the box shows for an error: the two board errors the user cannot act on (the
// link is not open, the clock is missing) get friendlier texts, every other error shows its
// message as it is.
QString ErrorBoxText(const std::exception& error);

// A modal box owned by the main window, caption "Ошибка", error icon.
void ShowError(const std::exception& error);
void ShowError(const std::string& message);
void ShowError(const QString& message);
void ShowError(const char* message);

// The window that owns the error boxes (the main frame while it exists).
void SetErrorBoxOwner(QWidget* owner);
QWidget* ErrorBoxOwner();

}  // namespace riradevir
