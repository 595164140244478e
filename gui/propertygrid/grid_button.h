#pragma once
// The push button rows place over their value: flat, in the grid's font, and with the arrow
// cursor whatever the grid shows around it.

#include <QPushButton>

namespace riradevir {

class CPropertyGridButton : public QPushButton {
  Q_OBJECT

 public:
  CPropertyGridButton(const QString& text, QWidget* parent);
};

}  // namespace riradevir
