#pragma once
// The firmware update dialog, shown while a board in its bootloader is connected.

#include <QDialog>

namespace riradevir {

class TIOWrapper;

class CFirmwareLoadDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CFirmwareLoadDlg(TIOWrapper& wrapper, QWidget* parent = nullptr);

  // Disconnects the board, as every way out of the dialog does.
  void reject() override;

 private:
  TIOWrapper& wrapper_;
};

}  // namespace riradevir
