#pragma once
// Chooses one of the attached boards for a connection mode (normal or bootloader).

#include <QDialog>
#include <cstdint>
#include <vector>

#include "logic/device_entry.h"

class QComboBox;
class QPushButton;

namespace riradevir {

class TIOWrapper;

class CDeviceSelectDlg : public QDialog {
  Q_OBJECT

 public:
  // Fills the list at once; a listing error is shown and the list stays empty.
  CDeviceSelectDlg(TIOWrapper& wrapper, int mode, QWidget* parent = nullptr);

  const int mode;
  // Position of the chosen entry in the sorted list; set when the dialog ends with OK.
  int selectedIndex = -1;
  // The enumeration number of the chosen board, which is what Connect takes.
  std::uint32_t SelectedDeviceNumber() const;

  QComboBox* DeviceList() const { return list_; }
  QPushButton* RefreshButton() const { return refresh_; }
  QPushButton* OkButton() const { return ok_; }

  // Lists the boards again; errors pass to the caller.
  void FillList();

  void accept() override;

 private:
  void OnRefresh();
  // Lists again when a board has arrived or left since the last listing, keeping the
  // chosen board chosen while it stays.
  void FollowDeviceChanges();

  TIOWrapper& wrapper_;
  QComboBox* list_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::vector<TDeviceEntry> entries_;  // in list order
  std::uint64_t listedStamp_ = 0;      // the device list stamp of the last listing
};

}  // namespace riradevir
