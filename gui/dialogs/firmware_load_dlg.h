#pragma once
// The firmware update dialog, shown while a board in its bootloader is connected.

#include <QDialog>

namespace riradevir {

class CFirmwareLoadDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CFirmwareLoadDlg(QWidget* parent = nullptr);

  // Disconnects the board, as every way out of the dialog does.
  void reject() override;
};

}  // namespace riradevir
