#pragma once
// Icons of the commands and of the program, drawn at run time (no image files to ship).

#include <QIcon>

namespace riradevir {

// An empty icon for a command without one.
QIcon CommandIcon(int id);
QIcon ApplicationIcon();

}  // namespace riradevir
