#pragma once
// The firmware update dialog, shown while a board in its bootloader is connected: open an
// Intel HEX file, see what it carries, write it to the board with visible progress. Every
// way out of the dialog disconnects the board.

#include <QDialog>

#include "logic/FirmwareReader.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace riradevir {

class TIOWrapper;

class CFirmwareLoadDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CFirmwareLoadDlg(TIOWrapper& wrapper, QWidget* parent = nullptr);

  void OnOpen();
  void OnUpdate();
  // Disconnects the board, as every way out of the dialog does; refused while programming.
  void reject() override;

  QLabel* DeviceCodeText() const { return code_; }
  QLabel* DescriptionText() const { return description_; }
  QLabel* VersionText() const { return version_; }
  QLabel* StepText() const { return step_; }
  QPushButton* OpenButton() const { return open_; }
  QPushButton* UpdateButton() const { return update_; }
  QPushButton* CancelButton() const { return cancel_; }
  QProgressBar* Progress() const { return progress_; }
  bool IsProgramming() const { return programming_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowStep(const QString& text, int done, int total);

  TIOWrapper& wrapper_;
  TFirmwareImage image_;
  QLabel* code_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* version_ = nullptr;
  QLabel* step_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* update_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool programming_ = false;
};

}  // namespace riradevir
