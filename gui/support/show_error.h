#pragma once
// The shared error box of every command and notification handler.

#include <QString>
#include <exception>
#include <functional>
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

// Called in place of the error box for an error that says the board has left the bus, so
// that the window tells the user once, however many calls fail (the main frame while it
// exists). Without one the error box shows it. Returns the handler that was in place.
std::function<void()> SetBoardUnpluggedHandler(std::function<void()> handler);

// The window that owns the error boxes (the main frame while it exists).
void SetErrorBoxOwner(QWidget* owner);
QWidget* ErrorBoxOwner();

}  // namespace riradevir
