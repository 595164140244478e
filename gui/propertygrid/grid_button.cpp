#include "gui/propertygrid/grid_button.h"

namespace riradevir {

CPropertyGridButton::CPropertyGridButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {
  setCursor(Qt::ArrowCursor);
  setAutoDefault(false);
  // Keyboard focus stays with the grid, so that Tab keeps moving between rows.
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace riradevir
