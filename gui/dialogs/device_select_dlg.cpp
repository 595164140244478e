/*
 * Lists the boards the wrapper reports for one connection mode in a combo box and records which
 * one the user accepts. FillList() is the only code here that reads the wrapper: it stores the
 * listing stamp, sorts the entries, mirrors them in entries_ and the combo rows, and enables OK
 * only when something is listed. A timer compares the wrapper's stamp with listedStamp_ every 300
 * ms and relists on any change; the Refresh button relists unconditionally. accept() stores the
 * combo index in selectedIndex, and SelectedDeviceNumber() maps it back through entries_.
 */
#include "gui/dialogs/device_select_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

#include "gui/support/qt_text.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "logic/io_wrapper.h"

namespace riradevir {

namespace {

// A board that arrives shows up in the list within this time.
constexpr std::chrono::milliseconds kFollowInterval{300};

}  // namespace

CDeviceSelectDlg::CDeviceSelectDlg(TIOWrapper& wrapper, int mode, QWidget* parent)
    : QDialog(parent), mode(mode), wrapper_(wrapper) {
  setWindowTitle(Tr("ui", "Выбор устройства"));
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(Tr("ui", "Устройство:"), this);
  list_ = new QComboBox(this);
  list_->setMinimumWidth(260);
  label->setBuddy(list_);
  refresh_ = new QPushButton(Tr("ui", "Обновить"), this);
  // Only OK is the default button, so Enter never triggers Refresh or Cancel.
  refresh_->setAutoDefault(false);
  ok_ = new QPushButton("OK", this);
  ok_->setDefault(true);
  ok_->setEnabled(false);
  auto* cancel = new QPushButton(Tr("ui", "Отмена"), this);
  cancel->setAutoDefault(false);

  layout->addWidget(label, 0, 0);
  layout->addWidget(list_, 0, 1);
  layout->addWidget(refresh_, 0, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 1, 0, 1, 3);

  connect(refresh_, &QPushButton::clicked, this, &CDeviceSelectDlg::OnRefresh);
  connect(ok_, &QPushButton::clicked, this, &CDeviceSelectDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CDeviceSelectDlg::reject);

  RunGuarded(list_, [&] { FillList(); });
  list_->setFocus();

  auto* follow = new QTimer(this);
  follow->setInterval(kFollowInterval);
  connect(follow, &QTimer::timeout, this, &CDeviceSelectDlg::FollowDeviceChanges);
  follow->start();
}

void CDeviceSelectDlg::FollowDeviceChanges() {
  // If no board has arrived or left since the last listing, the list and the user's choice stay
  // untouched.
  if (wrapper_.DeviceListStamp() == listedStamp_) return;
  const int chosen = list_->currentIndex();
  // The chosen entry is copied before FillList() replaces entries_.
  const std::optional<TDeviceEntry> previous =
      chosen >= 0 && chosen < static_cast<int>(entries_.size())
          ? std::optional(entries_[static_cast<std::size_t>(chosen)])
          : std::nullopt;
  RunGuarded(list_, [&] { FillList(); });
  // With nothing chosen before, the first row that FillList() selects stays selected.
  if (!previous) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // A board with a serial number is the same board wherever the new listing puts it.
    const bool same = previous->serial.empty()
                          ? entries_[i].name == previous->name &&
                                entries_[i].deviceNumber == previous->deviceNumber
                          : entries_[i].serial == previous->serial;
    // Without a serial, both the name and the enumeration number must match; when no entry
    // matches, the first row stays chosen.
    if (same) {
      list_->setCurrentIndex(static_cast<int>(i));
      return;
    }
  }
}

std::uint32_t CDeviceSelectDlg::SelectedDeviceNumber() const {
  // Returns 0 when OK was never pressed or when the index lies outside the current entries.
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(entries_.size())) return 0;
  return entries_[selectedIndex].deviceNumber;
}

void CDeviceSelectDlg::FillList() {
  // Taken before listing: a change during the listing is then listed once more.
  listedStamp_ = wrapper_.DeviceListStamp();
  auto entries = wrapper_.GetDeviceEntries(mode);
  // Orders entries by name using the locale's collation, then by serial: two boards with the same
  // name and serials "B2" and "A7" list A7 first. The stable sort keeps the wrapper's order when
  // both name and serial tie.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const int byName = ToQString(a.name).localeAwareCompare(ToQString(b.name));
    return byName != 0 ? byName < 0 : a.serial < b.serial;
  });
  // entries_ and the combo rows must stay in the same order, because indexes are shared between
  // them.
  entries_ = std::move(entries);
  list_->clear();
  // The serial number beside the description: boards of one kind look alike otherwise.
  for (const auto& entry : entries_) {
    QString text = TrText(entry.name);
    if (!entry.serial.empty()) text += QStringLiteral(" (%1)").arg(ToQString(entry.serial));
    list_->addItem(text);
  }
  const bool any = !entries_.empty();
  if (any) list_->setCurrentIndex(0);
  ok_->setEnabled(any);
}

void CDeviceSelectDlg::accept() {
  // The OK button is disabled without an entry; Enter on an empty list must not accept.
  if (list_->currentIndex() < 0) return;
  selectedIndex = list_->currentIndex();
  QDialog::accept();
}

void CDeviceSelectDlg::OnRefresh() {
  RunGuarded(list_, [&] { FillList(); });
}

}  // namespace riradevir
